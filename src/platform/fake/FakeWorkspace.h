#pragma once

#include "core/platform/CopySourceTracker.h"
#include "core/platform/Workspace.h"

#include <QList>
#include <QObject>
#include <QSet>

namespace tessarine {

/// In-memory desktop: a settable front application, a list of running ones, and desktops
/// that the program's windows can be left behind on.
class FakeWorkspace final : public Workspace {
public:
    /// `currentProcessID` stands for this program's own process id.
    explicit FakeWorkspace(qint64 currentProcessID = 4242);

    std::optional<RunningApplication> frontApplication() const override;
    std::optional<RunningApplication> copySourceApplication() const override;
    bool activeWindowHasKeyboardFocus() const override { return m_front.has_value() && m_frontHasFocus; }
    bool isRunning(const RunningApplication& app) const override;
    bool activate(const RunningApplication& app) override;
    bool isCurrentProcess(const RunningApplication& app) const override;
    bool hasCompositingManager() const override { return m_compositing; }
    bool setFrontApplicationChangeHandler(std::function<void()> handler) override;
    bool setButtonPressHandler(std::function<void()> handler) override;
    void preparePanelWindow(quint64 windowHandle) override;
    bool isWindowOnCurrentDesktop(quint64 windowHandle) const override;
    void moveWindowToCurrentDesktop(quint64 windowHandle) override;

    /// Puts `app` in front (none for no active window); it counts as running. A change
    /// handler hears of it from the event loop.
    void setFrontApplication(const std::optional<RunningApplication>& app);
    /// Marks `app` as quit; it leaves the front if it was there.
    void terminate(const RunningApplication& app);
    /// Whether the keyboard focus has followed the window in front (it has at first).
    void setFocusFollowsFront(bool follows) { m_frontHasFocus = follows; }
    /// The window typed keys reach now: the front one once it holds the focus. Not counted
    /// as a look at the front.
    std::optional<quint64> focusedWindow() const
    {
        if (!m_front || !m_frontHasFocus)
            return std::nullopt;
        return m_front->windowHandle;
    }
    /// Makes activate() fail, as without a window manager.
    void setActivationFails(bool fails);
    /// Starts or stops the pretended compositing manager (none at first).
    void setCompositingManager(bool running) { m_compositing = running; }
    /// Applications activate() was called for, in order.
    const QList<RunningApplication>& activations() const;

    /// A button press somewhere on the screen; the press handler hears of it from the
    /// event loop.
    void simulateButtonPress();
    /// How often frontApplication() was asked so far.
    int frontApplicationLooks() const { return m_frontLooks; }
    bool hasFrontApplicationChangeHandler() const { return bool(m_frontChangeHandler); }
    bool hasButtonPressHandler() const { return bool(m_buttonPressHandler); }
    /// How many front changes and button presses a handler has heard so far.
    int heardEvents() const { return m_heard; }
    /// The user switches to another desktop: every window shown so far stays behind.
    void switchDesktop();
    /// Windows prepared as panels, in order, once each.
    const QList<quint64>& panelWindows() const { return m_panelWindows; }

private:
    void noteFront();

    std::optional<RunningApplication> m_front;
    QList<RunningApplication> m_running;
    QList<RunningApplication> m_activations;
    qint64 m_currentProcessID;
    bool m_activationFails = false;
    bool m_frontHasFocus = true;
    bool m_compositing = false;
    CopySourceTracker m_copySource;
    std::function<void()> m_frontChangeHandler;
    std::function<void()> m_buttonPressHandler;
    QList<quint64> m_panelWindows;
    QSet<quint64> m_leftBehind;
    /// Every window prepared or moved, to leave behind on a desktop switch.
    QSet<quint64> m_knownWindows;
    mutable int m_frontLooks = 0;
    int m_heard = 0;
    QObject m_context;
};

}  // namespace tessarine
