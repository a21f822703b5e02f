#include "app/windows/SingleInstance.h"

#include "support/PrintTo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace tessarine {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // A name of its own, so that no test meets another's socket or a running program.
    QString m_name =
        SingleInstance::serverName(0, QDir::temp().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)));
};

// The later start blocks while it waits for the answer, so it runs on a thread of its
// own while this thread's event loop lets the first one answer.
SingleInstance::Role claimFromAnotherThread(const QString& name, int timeoutMs = 5000)
{
    std::atomic<bool> done = false;
    SingleInstance::Role role = SingleInstance::Role::failed;
    std::thread later([&] {
        SingleInstance second(name);
        role = second.claim(timeoutMs);
        done = true;
    });
    const QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    return role;
}

TEST_F(SingleInstanceTest, FirstStartListens)
{
    SingleInstance first(m_name);
    EXPECT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_TRUE(first.isListening());
}

TEST_F(SingleInstanceTest, LaterStartFindsTheRunningOneAndAsksItToReopen)
{
    SingleInstance first(m_name);
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int reopenRequests = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopenRequests; });

    EXPECT_EQ(claimFromAnotherThread(m_name), SingleInstance::Role::secondary);
    EXPECT_EQ(reopenRequests, 1);
    EXPECT_TRUE(first.isListening());
}

TEST_F(SingleInstanceTest, EveryLaterStartAsksAgain)
{
    SingleInstance first(m_name);
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int reopenRequests = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopenRequests; });

    EXPECT_EQ(claimFromAnotherThread(m_name), SingleInstance::Role::secondary);
    EXPECT_EQ(claimFromAnotherThread(m_name), SingleInstance::Role::secondary);
    EXPECT_EQ(reopenRequests, 2);
}

TEST_F(SingleInstanceTest, StartAfterTheRunningOneEndedListensItself)
{
    {
        SingleInstance first(m_name);
        ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    }
    SingleInstance next(m_name);
    EXPECT_EQ(next.claim(), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, StaleSocketFileLeftByACrashDoesNotBlockTheStart)
{
    QFile stale(QDir::temp().filePath(m_name));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    SingleInstance first(m_name);
    EXPECT_EQ(first.claim(), SingleInstance::Role::primary);
}

// Sets XDG_RUNTIME_DIR (or unsets it, for an empty value) for one test.
class RuntimeFolderVariable {
public:
    explicit RuntimeFolderVariable(const QByteArray& value)
        : m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_before(qgetenv("XDG_RUNTIME_DIR"))
    {
        if (value.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);
    }
    ~RuntimeFolderVariable()
    {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_before);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolderVariable(const RuntimeFolderVariable&) = delete;
    RuntimeFolderVariable& operator=(const RuntimeFolderVariable&) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

QFile::Permissions groupAndOtherAccess(const QString& path)
{
    return QFileInfo(path).permissions()
        & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
           | QFile::ExeOther);
}

TEST(SingleInstanceName, LivesInTheUsersPrivateRuntimeFolder)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const RuntimeFolderVariable variable(QFile::encodeName(runtime.path()));
    const QString name = SingleInstance::serverNameForCurrentUser(QStringLiteral("/home/a/.local/share/Tessarine"));
    const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtimeFolder.isEmpty());
    EXPECT_EQ(QFileInfo(name).absolutePath(), QDir(runtimeFolder).absolutePath());
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("tessarine-")));
    const QFileInfo folder(runtimeFolder);
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(SingleInstanceTest, RuntimeFolderSocketWorksBetweenTwoStarts)
{
    const QString name = SingleInstance::serverNameForCurrentUser(
        QDir::temp().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    SingleInstance first(name);
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_EQ(claimFromAnotherThread(name), SingleInstance::Role::secondary);
}

// Without a runtime folder the name would otherwise lie in the shared temporary folder, where
// another user can take it first.
TEST(SingleInstanceName, WithoutARuntimeFolderLivesInTheHistoryFolderClosedToOthers)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString dataFolder = home.filePath(QStringLiteral("share/Tessarine"));
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    ASSERT_TRUE(QFile::setPermissions(dataFolder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const RuntimeFolderVariable variable({});

    const QString name = SingleInstance::serverNameForCurrentUser(dataFolder);
    EXPECT_EQ(QFileInfo(name).absolutePath(), QDir(dataFolder).absolutePath());
    EXPECT_EQ(groupAndOtherAccess(dataFolder), QFile::Permissions());

    SingleInstance first(name);
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_EQ(claimFromAnotherThread(name), SingleInstance::Role::secondary);
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(SingleInstance::serverName(::getuid(), dataFolder))));
}

// Something that takes the connection but never answers: the start cannot confirm another
// copy, and says so instead of giving way in silence.
TEST_F(SingleInstanceTest, AListenerThatNeverAcknowledgesIsNoConfirmedInstance)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = folder.filePath(QStringLiteral("taken.socket"));
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(name));
    int connections = 0;
    QObject::connect(&squatter, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = squatter.nextPendingConnection()) {
            ++connections;
            socket->setParent(&squatter);
        }
    });

    EXPECT_EQ(claimFromAnotherThread(name, 300), SingleInstance::Role::failed);
    EXPECT_EQ(connections, 1);
}

TEST(SingleInstanceName, IsPerUserAndPerHistoryFolder)
{
    const QString name = SingleInstance::serverName(1000, QStringLiteral("/home/a/.local/share/Tessarine"));
    EXPECT_TRUE(name.startsWith(QStringLiteral("tessarine-1000-")));
    EXPECT_EQ(name, SingleInstance::serverName(1000, QStringLiteral("/home/a/.local/share/Tessarine/")));
    EXPECT_NE(name, SingleInstance::serverName(1001, QStringLiteral("/home/a/.local/share/Tessarine")));
    EXPECT_NE(name, SingleInstance::serverName(1000, QStringLiteral("/tmp/x/.local/share/Tessarine")));
}

}  // namespace
}  // namespace tessarine
