#include "platform/fake/FakeWorkspace.h"

namespace tessarine {

FakeWorkspace::FakeWorkspace(qint64 currentProcessID)
    : m_currentProcessID(currentProcessID)
{
}

std::optional<RunningApplication> FakeWorkspace::frontApplication() const
{
    return m_front;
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
    m_front = app;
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
}

void FakeWorkspace::terminate(const RunningApplication& app)
{
    m_running.removeAll(app);
    if (m_front == app)
        m_front.reset();
}

void FakeWorkspace::setActivationFails(bool fails)
{
    m_activationFails = fails;
}

const QList<RunningApplication>& FakeWorkspace::activations() const
{
    return m_activations;
}

}  // namespace tessarine
