#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tessarine {

/// A running application as the window system shows it.
struct RunningApplication {
    /// Desktop-file id where one matches (e.g. "org.gnome.TextEditor"), else the WM_CLASS class.
    QString bundleID;
    /// Name from the desktop file, else the WM_CLASS class.
    QString localizedName;
    /// 0 when the window does not say.
    qint64 processID = 0;
    /// Opaque handle of its top-level window (the X window id on X11); 0 for none.
    quint64 windowHandle = 0;

    bool operator==(const RunningApplication&) const = default;
};

/// The desktop around the program: which application is in front, activation, and what
/// its floating panels need of the window manager.
class Workspace {
public:
    Workspace() = default;
    virtual ~Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    /// The application owning the active window; none when no window is active. Main thread.
    virtual std::optional<RunningApplication> frontApplication() const = 0;

    /// Whether keys typed now reach the active window: the window manager may announce a
    /// window active before it has moved the keyboard focus there. True when it cannot be
    /// told. Main thread.
    virtual bool activeWindowHasKeyboardFocus() const = 0;

    /// Whether the application's window still exists. Main thread.
    virtual bool isRunning(const RunningApplication& app) const = 0;

    /// Asks the window manager to activate the application's window; false when the
    /// request could not be sent (no window, no window manager support). Main thread.
    virtual bool activate(const RunningApplication& app) = 0;

    /// Whether `app` is this program (same process id).
    virtual bool isCurrentProcess(const RunningApplication& app) const = 0;

    /// Whether a compositing manager runs, so that translucent windows show what lies
    /// behind them; false when it cannot be told. Main thread.
    virtual bool hasCompositingManager() const = 0;

    /// The application a copy made now comes from: the front application, except that this
    /// program's own windows never are; while one of them is in front, or no window is after
    /// one of them was, the application in front before them; none when no application is
    /// known (no window in front after another application's). Main thread.
    virtual std::optional<RunningApplication> copySourceApplication() const = 0;

    /// Calls `handler` on the main thread, from the event loop, after the front application
    /// may have changed; an empty handler stops the calls. False when such changes are not
    /// reported (the handler is then never called). Main thread.
    virtual bool setFrontApplicationChangeHandler(std::function<void()> handler) = 0;

    /// Calls `handler` on the main thread, from the event loop, for every left or right
    /// button press anywhere on the screen, without taking the pointer from anyone; an
    /// empty handler stops the calls. False when presses cannot be watched. Main thread.
    virtual bool setButtonPressHandler(std::function<void()> handler) = 0;

    /// Keeps one of the program's panel windows out of task bars and pagers. Called before
    /// each showing; does nothing where unsupported. `windowHandle` as in RunningApplication.
    /// Main thread.
    virtual void preparePanelWindow(quint64 windowHandle) = 0;

    /// Whether one of the program's shown windows is on the desktop the user looks at; true
    /// where desktops cannot be told. Main thread.
    virtual bool isWindowOnCurrentDesktop(quint64 windowHandle) const = 0;

    /// Asks the window manager to move one of the program's shown windows to the desktop
    /// the user looks at. Main thread.
    virtual void moveWindowToCurrentDesktop(quint64 windowHandle) = 0;
};

}  // namespace tessarine
