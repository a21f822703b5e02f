#pragma once

#include <QObject>

namespace tessarine {

enum class PanelLayoutMode;

// What the coordinator asks of its three windows. The delegate owns the
// windows; the coordinator holds them through QPointer and skips a step
// whose window is gone or not attached yet.

/// The floating clipboard panel. Main thread.
class ClipboardPanelHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ClipboardPanelHost() override = default;

    virtual bool isVisible() const = 0;
    /// Places the panel for the mode on the screen under the pointer, shown or not.
    virtual void relayoutForMode(PanelLayoutMode mode, bool animated) = 0;
    /// Shows the panel and gives it the keyboard without activating the program.
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;
    virtual void installEventMonitors() = 0;
    virtual void removeEventMonitors() = 0;
    /// Hidden from screen sharing when true; X11 cannot, so backends may only record it.
    virtual void applyScreenSharingPolicy(bool hide) = 0;
};

/// The small paste-stack panel. Main thread.
class PasteStackPanelHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PasteStackPanelHost() override = default;

    virtual bool isVisible() const = 0;
    virtual void positionTopRight() = 0;
    /// Shows the panel in front without taking the keyboard.
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;
    virtual void applyScreenSharingPolicy(bool hide) = 0;
};

/// The settings window. Main thread.
class SettingsWindowHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SettingsWindowHost() override = default;

    /// Activates the program, centres the window, makes it key and front.
    virtual void showWindowAndActivate() = 0;
};

}  // namespace tessarine
