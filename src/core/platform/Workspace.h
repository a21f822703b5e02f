#pragma once

#include <QString>
#include <QtGlobal>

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

/// The desktop around the program: which application is in front, activation.
class Workspace {
public:
    Workspace() = default;
    virtual ~Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    /// The application owning the active window; none when no window is active. Main thread.
    virtual std::optional<RunningApplication> frontApplication() const = 0;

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
};

}  // namespace tessarine
