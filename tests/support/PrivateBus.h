#pragma once

#include "support/WaitFor.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

/// A private dbus-daemon for one test, stopped with it; it starts no service on demand.
/// `address` stays empty when no daemon could start (dbus-daemon missing).
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // The tests' own configuration: a plain session bus would start the host's portal or
        // gvfs on demand, which answer in place of the test's stand-ins and mount file systems.
        m_process.start(daemon,
                        {QStringLiteral("--config-file=" TESSARINE_TEST_BUS_CONFIG), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000))
            return;
        waitFor([&] { return m_process.canReadLine(); }, 5000);
        address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address;

private:
    QProcess m_process;
};
