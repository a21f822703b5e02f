#include "app/windows/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace tessarine {

namespace {

const QByteArray kReopenMessage = QByteArrayLiteral("reopen\n");
const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_serverName(std::move(serverName))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(uint userID, const QString& dataFolder)
{
    // Two copies of the program never record into one history; a test with its own
    // HOME gets its own socket and never reaches the user's running program.
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("tessarine-%1-%2").arg(userID).arg(QString::fromLatin1(folderHash));
}

QString SingleInstance::serverNameForCurrentUser(const QString& dataFolder)
{
    const QString name = serverName(static_cast<uint>(::getuid()), dataFolder);
    // Qt makes sure the folder is the user's own and closed to others.
    const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtimeFolder.isEmpty() ? name : QDir(runtimeFolder).filePath(name);
}

SingleInstance::Role SingleInstance::claim(int timeoutMs)
{
    // Serialises two starts racing for the same socket.
    const QString lockPath = QDir::isAbsolutePath(m_serverName)
        ? m_serverName + QStringLiteral(".lock")
        : QDir::temp().filePath(m_serverName + QStringLiteral(".lock"));
    QLockFile lock(lockPath);
    if (!lock.tryLock(timeoutMs))
        return Role::failed;
    if (askRunningInstanceToReopen(timeoutMs))
        return Role::secondary;
    return listen() ? Role::primary : Role::failed;
}

bool SingleInstance::isListening() const
{
    return m_server != nullptr && m_server->isListening();
}

bool SingleInstance::askRunningInstanceToReopen(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kReopenMessage);
    socket.waitForBytesWritten(timeoutMs);
    // The running program answers once it has taken the request; a program that
    // hangs still owns the history, so this start gives way either way.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
    }
    return true;
}

bool SingleInstance::listen()
{
    // A socket file left by a program that crashed would refuse the name; nobody
    // answered on it, so it is stale.
    QLocalServer::removeServer(m_serverName);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    return true;
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequests = [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(64);
                if (line == kReopenMessage) {
                    socket->write(kAcknowledgement);
                    socket->flush();
                    Q_EMIT reopenRequested();
                }
            }
            // A line this long is nobody's request.
            if (socket->bytesAvailable() > 64)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        // The request may have arrived with the connection.
        readRequests();
    }
}

}  // namespace tessarine
