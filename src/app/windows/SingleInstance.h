#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tessarine {

/// One running program per user and history folder: the first start listens on a
/// private local socket; a later start finds it there, asks it to reopen, and quits.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        /// Listening; this process is the running program.
        primary,
        /// Another process is the running program and was asked to reopen.
        secondary,
        /// Neither: the socket could not be used.
        failed,
    };

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The socket name for a user id and a history folder.
    static QString serverName(uint userID, const QString& dataFolder);
    /// The socket for this process's user and its history folder: in the user's private
    /// runtime folder (XDG_RUNTIME_DIR), else in the history folder itself, made private
    /// (0700): never where another user can take the name first.
    static QString serverNameForCurrentUser(const QString& dataFolder);

    /// Either reaches a running program (and asks it to reopen) or starts listening.
    /// Reaching something that does not acknowledge the request within `timeoutMs` is a
    /// failure: another copy cannot be confirmed. Blocks for at most about three times
    /// `timeoutMs` milliseconds. Main thread.
    Role claim(int timeoutMs = 3000);

    bool isListening() const;

Q_SIGNALS:
    /// A later start asked the running program to reopen.
    void reopenRequested();

private:
    enum class Answer {
        /// Nothing listens under the name.
        nobody,
        /// The running program took the request.
        confirmed,
        /// Something took the connection but did not acknowledge the request.
        unconfirmed,
    };
    Answer askRunningInstanceToReopen(int timeoutMs);
    bool listen();
    void serveConnection();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};

}  // namespace tessarine
