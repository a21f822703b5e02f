#pragma once

#include "core/platform/DesktopNotifier.h"

#include <QObject>

namespace tessarine {

/// Notifications through org.freedesktop.Notifications on the session bus. Calls are
/// asynchronous: a slow or missing server never holds up the main thread.
class DBusDesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    explicit DBusDesktopNotifier(QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body) override;
    void withdraw() override;

private:
    /// The server's id for our notification; 0 while none is known.
    quint32 m_shownID = 0;
    /// Bumped by every call, so a late answer to an older one is ignored.
    quint64 m_generation = 0;
    bool m_withdrawWhenShown = false;
};

}  // namespace tessarine
