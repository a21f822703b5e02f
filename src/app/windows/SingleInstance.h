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
    /// runtime folder, where no other user can take the name first.
    static QString serverNameForCurrentUser(const QString& dataFolder);

    /// Either reaches a running program (and asks it to reopen) or starts listening.
    /// Blocks for at most about `timeoutMs` milliseconds. Main thread.
    Role claim(int timeoutMs = 3000);

    bool isListening() const;

Q_SIGNALS:
    /// A later start asked the running program to reopen.
    void reopenRequested();

private:
    bool askRunningInstanceToReopen(int timeoutMs);
    bool listen();
    void serveConnection();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};

}  // namespace tessarine
