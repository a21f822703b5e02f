#pragma once

#include "core/platform/CopySourceTracker.h"
#include "core/platform/Workspace.h"
#include "platform/desktop/DesktopEntryCache.h"

#include <QHash>
#include <QSet>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
struct xcb_connection_t;

namespace tessarine {

/// The front application from EWMH _NET_ACTIVE_WINDOW, named through the desktop files;
/// activation by a _NET_ACTIVE_WINDOW request carrying a real server timestamp.
/// Requests go over a connection of its own; events (the root window's property changes,
/// raw button presses) over a second one read through the event loop, so that waiting on
/// a reply never swallows an event. Main thread.
class X11Workspace final : public Workspace {
public:
    X11Workspace();
    ~X11Workspace() override;

    std::optional<RunningApplication> frontApplication() const override;
    bool activeWindowHasKeyboardFocus() const override;
    std::optional<RunningApplication> copySourceApplication() const override;
    bool isRunning(const RunningApplication& app) const override;
    bool activate(const RunningApplication& app) override;
    bool isCurrentProcess(const RunningApplication& app) const override;
    /// Whether the _NET_WM_CM_S<screen> selection of our screen has an owner.
    bool hasCompositingManager() const override;
    /// Follows PropertyNotify of _NET_ACTIVE_WINDOW on the root window.
    bool setFrontApplicationChangeHandler(std::function<void()> handler) override;
    /// XI_RawButtonPress of the X Input extension 2.2 on the root window, selected only
    /// while a handler is set; false without the extension.
    bool setButtonPressHandler(std::function<void()> handler) override;
    /// Adds _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER: to the property of a withdrawn
    /// window, which the toolkit keeps when it maps it, else by a request to the window
    /// manager. From then on a _DEMANDS_ATTENTION that the window manager sets on the
    /// panel (one shown without the keyboard) is taken back.
    void preparePanelWindow(quint64 windowHandle) override;
    /// What the server and the window manager say of a window, for telling its desktop.
    struct WindowDesktopState {
        enum class Map { unmapped, unviewable, viewable };
        Map map = Map::viewable;
        /// ICCCM WM_STATE; none without the property.
        std::optional<quint32> wmState;
        /// _NET_WM_DESKTOP of the window and _NET_CURRENT_DESKTOP of the root.
        std::optional<quint32> desktop;
        std::optional<quint32> currentDesktop;
    };
    /// Unviewable (its frame hidden with its desktop), iconic, or managed with a
    /// _NET_WM_DESKTOP other than _NET_CURRENT_DESKTOP and "all", whether the window manager
    /// hid it by unmapping its frame or the window itself: not on the current desktop.
    static bool isOnCurrentDesktop(const WindowDesktopState& state);
    bool isWindowOnCurrentDesktop(quint64 windowHandle) const override;
    /// A _NET_WM_DESKTOP request to the window manager, answered before this returns.
    void moveWindowToCurrentDesktop(quint64 windowHandle) override;

    /// The window manager's active window; 0 for none.
    quint32 activeWindow() const;

private:
    /// Whether `window` is `ancestor` or lies inside it.
    bool isSameOrDescendant(quint32 window, quint32 ancestor) const;
    quint32 atom(const char* name) const;
    std::optional<QByteArray> property(quint32 window, quint32 name, quint32 type) const;
    std::optional<quint32> cardinal(quint32 window, const char* name) const;
    quint32 serverTime();
    const DesktopEntryIndex& desktopEntries() const;
    void openEventConnection();
    void readEvents();
    /// Notes the front application for crediting copies, then tells the handler.
    void frontChanged();
    void noteFront(const std::optional<RunningApplication>& front) const;
    void selectButtonPresses(bool select);
    /// Asks the window manager to take back its attention mark from a panel.
    void withdrawAttention(quint32 window);
    void sendStateRequest(quint32 window, quint32 action, quint32 first, quint32 second);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_window = 0;
    mutable QHash<QByteArray, quint32> m_atoms;
    mutable DesktopEntryCache m_desktopEntries;
    /// How a window was named, kept while it has the same process, class and desktop
    /// entries: matching it against the entries is string work too slow for every copy.
    /// A window id that another program reuses differs in process or class.
    struct WindowName {
        qint64 processID = 0;
        QByteArray wmClass;
        quint64 entriesGeneration = 0;
        QString bundleID;
        QString localizedName;
    };
    mutable QHash<quint32, WindowName> m_windowNames;
    mutable CopySourceTracker m_copySource;

    /// The event connection (an Xlib display, for the X Input extension's events).
    void* m_eventDisplay = nullptr;
    int m_xinputOpcode = -1;
    quint32 m_activeWindowAtom = 0;
    quint32 m_netWmStateAtom = 0;
    /// Panel windows whose state changes are followed.
    QSet<quint32> m_panelWindows;
    bool m_frontChangePending = false;
    QObject m_context;
    std::unique_ptr<QSocketNotifier> m_eventNotifier;
    std::function<void()> m_frontChangeHandler;
    std::function<void()> m_buttonPressHandler;
};

}  // namespace tessarine
