#include "platform/desktop/DBusDesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace tessarine {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

void closeNotification(quint32 id)
{
    QDBusMessage close =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    close << id;
    QDBusConnection::sessionBus().asyncCall(close);
}

}  // namespace

DBusDesktopNotifier::DBusDesktopNotifier(QObject* parent) : QObject(parent) {}

void DBusDesktopNotifier::notify(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (server default)
    message << QStringLiteral("Tessarine") << m_shownID << QStringLiteral("dialog-warning") << summary << body
            << QStringList() << QVariantMap() << qint32(-1);
    const quint64 generation = ++m_generation;
    m_withdrawWhenShown = false;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<quint32> reply = *call;
        if (reply.isError())
            return;
        const quint32 id = reply.value();
        if (generation != m_generation) {
            // Withdrawn or replaced while the server was answering.
            if (m_withdrawWhenShown && id != 0)
                closeNotification(id);
            return;
        }
        m_shownID = id;
    });
}

void DBusDesktopNotifier::withdraw()
{
    ++m_generation;
    m_withdrawWhenShown = true;
    if (m_shownID == 0)
        return;
    if (QDBusConnection::sessionBus().isConnected())
        closeNotification(m_shownID);
    m_shownID = 0;
}

}  // namespace tessarine
