#include "app/windows/SingleInstance.h"

#include "core/storage/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

#include <exception>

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
    // Qt makes sure the runtime folder is the user's own and closed to others. Without
    // XDG_RUNTIME_DIR it would make one under the shared temporary folder, whose name another
    // user can take first, and a name taken there stopped the program from starting.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtimeFolder.isEmpty())
            return QDir(runtimeFolder).filePath(name);
    }
    try {
        PrivateFolder::createRestricted(dataFolder);
    } catch (const std::exception&) {
        // Listening there fails then, and the start says it cannot confirm another copy.
    }
    // One history per data folder: the folder alone tells the copies apart, and a short name
    // keeps the socket's path within the system's limit.
    return QDir(dataFolder).filePath(QStringLiteral("instance.socket"));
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
    switch (askRunningInstanceToReopen(timeoutMs)) {
    case Answer::confirmed:
        return Role::secondary;
    case Answer::unconfirmed:
        // Something listens under the name but is not known to be this program: giving way
        // silently would leave the user with no program and no word why.
        return Role::failed;
    case Answer::nobody:
        break;
    }
    return listen() ? Role::primary : Role::failed;
}

bool SingleInstance::isListening() const
{
    return m_server != nullptr && m_server->isListening();
}

SingleInstance::Answer SingleInstance::askRunningInstanceToReopen(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return Answer::nobody;
    socket.write(kReopenMessage);
    socket.waitForBytesWritten(timeoutMs);
    // The running program answers once it has taken the request.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
    }
    return socket.canReadLine() && socket.readLine(64) == kAcknowledgement ? Answer::confirmed : Answer::unconfirmed;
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
