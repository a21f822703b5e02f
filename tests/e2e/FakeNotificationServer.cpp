// Test helper: a notification server on the session bus that writes every call to a file.
//   tessarine_e2e_notification_server LOG
// Lines: "notify<TAB>ID<TAB>SUMMARY<TAB>BODY" and "close<TAB>ID". Prints "ready" once it owns
// the name; runs until killed.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class NotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationServer(const QString& logPath) : m_log(logPath) {}
    bool open() { return m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered); }

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesID, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(appName)
        Q_UNUSED(icon)
        Q_UNUSED(actions)
        Q_UNUSED(hints)
        Q_UNUSED(timeout)
        const uint id = replacesID != 0 ? replacesID : ++m_lastID;
        write(QStringLiteral("notify\t%1\t%2\t%3").arg(id).arg(summary, body));
        return id;
    }
    void CloseNotification(uint id) { write(QStringLiteral("close\t%1").arg(id)); }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("Tessarine tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

private:
    void write(const QString& line) { m_log.write((line + QLatin1Char('\n')).toUtf8()); }

    QFile m_log;
    uint m_lastID = 0;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    NotificationServer server(QString::fromLocal8Bit(argv[1]));
    if (!server.open())
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 3;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "FakeNotificationServer.moc"
