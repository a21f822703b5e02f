#pragma once

#include <QString>

namespace tessarine {

/// Desktop notifications (the notification server of the session). The program keeps at
/// most one of its own on screen: a new one replaces it.
class DesktopNotifier {
public:
    DesktopNotifier() = default;
    virtual ~DesktopNotifier() = default;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    /// Shows (or replaces) the program's notification and returns at once. Without a
    /// notification server nothing is shown. Main thread.
    virtual void notify(const QString& summary, const QString& body) = 0;
    /// Takes the program's notification away when one is shown. Main thread.
    virtual void withdraw() = 0;
};

}  // namespace tessarine
