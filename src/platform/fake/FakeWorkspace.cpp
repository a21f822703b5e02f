#include "platform/fake/FakeWorkspace.h"

#include <QTimer>

namespace tessarine {

FakeWorkspace::FakeWorkspace(qint64 currentProcessID) : m_currentProcessID(currentProcessID) {}

std::optional<RunningApplication> FakeWorkspace::frontApplication() const
{
    ++m_frontLooks;
    return m_front;
}

std::optional<RunningApplication> FakeWorkspace::copySourceApplication() const
{
    return m_copySource.copySource([this](const RunningApplication& app) { return isRunning(app); });
}

bool FakeWorkspace::isRunning(const RunningApplication& app) const
{
    return m_running.contains(app);
}

bool FakeWorkspace::activate(const RunningApplication& app)
{
    m_activations.append(app);
    if (m_activationFails || !isRunning(app))
        return false;
    setFrontApplication(app);
    return true;
}

bool FakeWorkspace::isCurrentProcess(const RunningApplication& app) const
{
    return app.processID != 0 && app.processID == m_currentProcessID;
}

void FakeWorkspace::setFrontApplication(const std::optional<RunningApplication>& app)
{
    m_front = app;
    if (app && !m_running.contains(*app))
        m_running.append(*app);
    noteFront();
    QTimer::singleShot(0, &m_context, [this] {
        if (const std::function<void()> handler = m_frontChangeHandler) {
            ++m_heard;
            handler();
        }
    });
}

void FakeWorkspace::noteFront()
{
    if (!m_front)
        m_copySource.noteFront(CopySourceTracker::Front::none);
    else if (isCurrentProcess(*m_front))
        m_copySource.noteFront(CopySourceTracker::Front::ownWindow);
    else
        m_copySource.noteFront(CopySourceTracker::Front::otherApplication, m_front);
}

void FakeWorkspace::terminate(const RunningApplication& app)
{
    m_running.removeAll(app);
    if (m_front == app) {
        m_front.reset();
        noteFront();
    }
}

void FakeWorkspace::setActivationFails(bool fails)
{
    m_activationFails = fails;
}

const QList<RunningApplication>& FakeWorkspace::activations() const
{
    return m_activations;
}

bool FakeWorkspace::setFrontApplicationChangeHandler(std::function<void()> handler)
{
    m_frontChangeHandler = std::move(handler);
    return true;
}

bool FakeWorkspace::setButtonPressHandler(std::function<void()> handler)
{
    m_buttonPressHandler = std::move(handler);
    return true;
}

void FakeWorkspace::simulateButtonPress()
{
    QTimer::singleShot(0, &m_context, [this] {
        if (const std::function<void()> handler = m_buttonPressHandler) {
            ++m_heard;
            handler();
        }
    });
}

void FakeWorkspace::preparePanelWindow(quint64 windowHandle)
{
    if (!m_panelWindows.contains(windowHandle))
        m_panelWindows.append(windowHandle);
    m_knownWindows.insert(windowHandle);
    m_leftBehind.remove(windowHandle);
}

bool FakeWorkspace::isWindowOnCurrentDesktop(quint64 windowHandle) const
{
    return !m_leftBehind.contains(windowHandle);
}

void FakeWorkspace::moveWindowToCurrentDesktop(quint64 windowHandle)
{
    m_knownWindows.insert(windowHandle);
    m_leftBehind.remove(windowHandle);
}

void FakeWorkspace::switchDesktop()
{
    m_leftBehind.unite(m_knownWindows);
}

}  // namespace tessarine
