#include "app/windows/SingleInstance.h"

#include "support/PrintTo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
SingleInstance::Role claimFromAnotherThread(const QString& name)
{
    std::atomic<bool> done = false;
    SingleInstance::Role role = SingleInstance::Role::failed;
    std::thread later([&] {
        SingleInstance second(name);
        role = second.claim(5000);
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

TEST(SingleInstanceName, LivesInTheUsersPrivateRuntimeFolder)
{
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
