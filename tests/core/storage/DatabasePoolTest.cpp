#include "core/storage/DatabasePool.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"
#include "support/WaitFor.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

class DatabasePoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temporary.isValid());
        m_pool = DatabasePool::openFile(m_temporary.path() + u"/pool.sqlite"_s, options());
        m_pool->write(
            [](SQLite::Database& c) { c.exec("CREATE TABLE pairs (id INTEGER PRIMARY KEY, grp INTEGER NOT NULL)"); });
    }

    static DatabasePool::Options options()
    {
        DatabasePool::Options options;
        options.prepareConnection = [](SQLite::Database& c) { c.exec("PRAGMA foreign_keys = ON"); };
        return options;
    }

    int rows()
    {
        return m_pool->read([](SQLite::Database& c) { return c.execAndGet("SELECT COUNT(*) FROM pairs").getInt(); });
    }

    QTemporaryDir m_temporary;
    std::unique_ptr<DatabasePool> m_pool;
};

TEST_F(DatabasePoolTest, WriteCommitsWhenTheBodyReturnsAndGivesItsResult)
{
    const int inserted =
        m_pool->write([](SQLite::Database& c) { return c.exec("INSERT INTO pairs (grp) VALUES (1), (1)"); });
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(rows(), 2);
}

TEST_F(DatabasePoolTest, WriteRollsBackWhenTheBodyThrows)
{
    EXPECT_THROW(m_pool->write([](SQLite::Database& c) {
        c.exec("INSERT INTO pairs (grp) VALUES (1)");
        throw StorageError("deliberate");
    }),
                 StorageError);
    EXPECT_EQ(rows(), 0);
    EXPECT_NO_THROW(m_pool->write([](SQLite::Database& c) { c.exec("INSERT INTO pairs (grp) VALUES (2)"); }));
    EXPECT_EQ(rows(), 1);
}

TEST_F(DatabasePoolTest, SqliteErrorsLeaveAsDatabaseErrorsWithTheirCode)
{
    try {
        m_pool->write([](SQLite::Database& c) { c.exec("INSERT INTO missing_table VALUES (1)"); });
        FAIL() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), SQLITE_ERROR);
        EXPECT_NE(std::string(error.what()).find("missing_table"), std::string::npos);
    }
}

TEST_F(DatabasePoolTest, WritesUseImmediateTransactions)
{
    m_pool->write([](SQLite::Database& c) {
        // An IMMEDIATE transaction holds the write lock from its start: another connection
        // cannot begin writing even before this body has written anything.
        SQLite::Database other(c.getFilename(), SQLite::OPEN_READWRITE);
        EXPECT_THROW(other.exec("BEGIN IMMEDIATE"), SQLite::Exception);
    });
}

TEST_F(DatabasePoolTest, ReadersAreReadOnly)
{
    try {
        m_pool->read([](SQLite::Database& c) { c.exec("INSERT INTO pairs (grp) VALUES (1)"); });
        FAIL() << "a reader wrote";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), SQLITE_READONLY);
    }
    EXPECT_EQ(rows(), 0);
}

TEST_F(DatabasePoolTest, ReadersWaitForABusyFileAndWritersDoNot)
{
    m_pool->read([](SQLite::Database& c) {
        EXPECT_EQ(c.execAndGet("PRAGMA busy_timeout").getInt(), DatabasePool::readerBusyTimeoutMs);
    });
    m_pool->withWriterConnection(
        [](SQLite::Database& c) { EXPECT_EQ(c.execAndGet("PRAGMA busy_timeout").getInt(), 0); });
}

TEST_F(DatabasePoolTest, AtMostFiveReadersAreOpenedAndOnlyOnDemand)
{
    EXPECT_EQ(m_pool->openReaderCount(), 0);
    rows();
    EXPECT_EQ(m_pool->openReaderCount(), 1);

    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    int mostInside = 0;
    bool release = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            m_pool->read([&](SQLite::Database& c) {
                c.execAndGet("SELECT COUNT(*) FROM pairs");
                std::unique_lock lock(mutex);
                mostInside = std::max(mostInside, ++inside);
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
                --inside;
            });
        });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside == 5; }));
        EXPECT_EQ(m_pool->openReaderCount(), 5);
        release = true;
        changed.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mostInside, 5);
    EXPECT_EQ(m_pool->openReaderCount(), 5);
}

TEST_F(DatabasePoolTest, ReadDuringAnOpenWriteSeesTheLastCommittedState)
{
    m_pool->write([](SQLite::Database& c) { c.exec("INSERT INTO pairs (grp) VALUES (1)"); });
    m_pool->write([&](SQLite::Database& c) {
        c.exec("INSERT INTO pairs (grp) VALUES (2)");
        int seen = -1;
        std::thread reader([&] { seen = rows(); });
        reader.join();
        EXPECT_EQ(seen, 1);
    });
    EXPECT_EQ(rows(), 2);
}

TEST_F(DatabasePoolTest, TwoReadersWhileOneWriterWritesSeeOnlyCommittedStates)
{
    constexpr int transactions = 300;
    std::atomic<bool> done = false;
    std::atomic<int> tornReads = 0;
    std::atomic<int> reads = 0;
    const auto reader = [&] {
        while (!done) {
            m_pool->read([&](SQLite::Database& c) {
                // Every transaction writes one group of three rows: a reader must never see a
                // group partly, nor the count of one moment and the groups of another.
                const int total = c.execAndGet("SELECT COUNT(*) FROM pairs").getInt();
                const int partial =
                    c.execAndGet("SELECT COUNT(*) FROM (SELECT grp FROM pairs GROUP BY grp HAVING COUNT(*) <> 3)")
                        .getInt();
                const int groups = c.execAndGet("SELECT COUNT(DISTINCT grp) FROM pairs").getInt();
                if (partial != 0 || total != groups * 3)
                    ++tornReads;
            });
            ++reads;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    for (int group = 0; group < transactions; ++group) {
        m_pool->write([&](SQLite::Database& c) {
            for (int i = 0; i < 3; ++i) {
                SQLite::Statement insert(c, "INSERT INTO pairs (grp) VALUES (?)");
                insert.bind(1, group);
                insert.exec();
            }
        });
    }
    done = true;
    first.join();
    second.join();
    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(rows(), transactions * 3);
}

TEST_F(DatabasePoolTest, InMemoryPoolServesReadsAndWritesOnOneConnection)
{
    auto memory = DatabasePool::openInMemory(options());
    memory->write([](SQLite::Database& c) { c.exec("CREATE TABLE t (x); INSERT INTO t VALUES (1)"); });
    EXPECT_EQ(memory->read([](SQLite::Database& c) { return c.execAndGet("SELECT COUNT(*) FROM t").getInt(); }), 1);
    EXPECT_EQ(memory->openReaderCount(), 0);
    auto other = DatabasePool::openInMemory(options());
    EXPECT_FALSE(other->read([](SQLite::Database& c) { return c.tableExists("t"); }));
}

TEST_F(DatabasePoolTest, InspectionThatThrowsRefusesTheFileBeforeAnythingIsWritten)
{
    const QString path = m_temporary.path() + u"/refused.sqlite"_s;
    DatabasePool::Options refusing = options();
    refusing.inspectBeforeWriting = [](SQLite::Database&) { throw IncompatibleDatabaseError("not ours"); };
    EXPECT_THROW(DatabasePool::openFile(path, refusing), IncompatibleDatabaseError);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(path + u"-wal"_s));
}

TEST_F(DatabasePoolTest, HeldWritesWaitUntilReleasedAndThenRun)
{
    m_pool->holdWrites();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        m_pool->write([](SQLite::Database& c) { c.exec("INSERT INTO pairs (grp) VALUES (7)"); });
        written = true;
    });
    // A write that got through would be done long before this.
    EXPECT_FALSE(waitFor([&] { return written.load(); }, 300));
    EXPECT_EQ(rows(), 0) << "reads go on while writes are held";
    m_pool->releaseWrites();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(rows(), 1);
}

TEST_F(DatabasePoolTest, RefusedWritesFailAlsoTheOnesThatWereWaiting)
{
    m_pool->holdWrites();
    std::atomic<bool> refused{false};
    std::thread writer([&] {
        try {
            m_pool->write([](SQLite::Database& c) { c.exec("INSERT INTO pairs (grp) VALUES (7)"); });
        } catch (const IncompatibleDatabaseError& error) {
            refused = std::string(error.what()) == "damaged here";
        }
    });
    m_pool->refuseWrites("damaged here");
    writer.join();
    EXPECT_TRUE(refused);
    EXPECT_THROW(m_pool->write([](SQLite::Database& c) { c.exec("INSERT INTO pairs (grp) VALUES (8)"); }),
                 IncompatibleDatabaseError);
    EXPECT_EQ(m_pool->refusal(), std::optional<std::string>("damaged here"));
    EXPECT_EQ(rows(), 0);
}

// A log left by a run that ended without closing the file: a pool that then refuses the file
// closes without folding the log into it.
TEST(DatabasePoolRefusal, LeavesTheFileAndTheLogItFoundAsTheyWere)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/crashed.sqlite"_s;
    QByteArray mainBytes;
    QByteArray logBytes;
    {
        auto pool = DatabasePool::openFile(path, {});
        pool->write([](SQLite::Database& c) { c.exec("CREATE TABLE t (x BLOB)"); });
        // The schema in the main file, the row only in the log.
        pool->withWriterConnection([](SQLite::Database& c) { c.exec("PRAGMA wal_checkpoint(TRUNCATE)"); });
        pool->write([](SQLite::Database& c) { c.exec("INSERT INTO t VALUES (zeroblob(50000))"); });
        // The files as a crash at this moment would leave them.
        mainBytes = fileContent(path);
        logBytes = fileContent(path + u"-wal"_s);
    }
    ASSERT_GT(logBytes.size(), 50000);
    writeFile(path, mainBytes);
    writeFile(path + u"-wal"_s, logBytes);
    QFile::remove(path + u"-shm"_s);

    {
        auto pool = DatabasePool::openFile(path, {});
        pool->refuseWrites("damaged");
        EXPECT_EQ(pool->read([](SQLite::Database& c) { return c.execAndGet("SELECT COUNT(*) FROM t").getInt(); }), 1);
    }
    EXPECT_EQ(fileContent(path), mainBytes);
    EXPECT_EQ(fileContent(path + u"-wal"_s), logBytes);
}

TEST_F(DatabasePoolTest, FileThatCannotUseWriteAheadLoggingFailsToOpen)
{
    // This VFS offers no shared memory, so SQLite keeps the rollback journal.
    const QString uri = u"file:"_s + m_temporary.path() + u"/nowal.sqlite?vfs=unix-dotfile"_s;
    EXPECT_THROW(DatabasePool::openFile(uri, options()), DatabaseError);
}

}  // namespace

namespace {

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

// The log stays near 1 MiB however much is written, and closing leaves none behind.
TEST(DatabasePoolLog, IsBoundedWhileOpenAndGoneAfterClosing)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/log.sqlite"_s;
    const QString log = path + u"-wal"_s;
    auto pool = DatabasePool::openFile(path, {});
    pool->write([](SQLite::Database& c) { c.exec("CREATE TABLE blobs (id INTEGER PRIMARY KEY, bytes BLOB)"); });
    qint64 largest = 0;
    for (int i = 0; i < 400; ++i) {
        pool->write([](SQLite::Database& c) {
            SQLite::Statement insert(c, "INSERT INTO blobs (bytes) VALUES (zeroblob(20000))");
            insert.exec();
        });
        // A reader now and then, as the list does between captures.
        if (i % 50 == 0)
            pool->read([](SQLite::Database& c) { c.execAndGet("SELECT COUNT(*) FROM blobs"); });
        largest = std::max(largest, fileSize(log));
    }
    EXPECT_GT(fileSize(path), 6'000'000);
    EXPECT_LE(largest, 1'048'576 + 256 * 1024);
    pool.reset();
    EXPECT_LE(fileSize(log), 0) << "the log is removed or empty once the pool is closed";
}

}  // namespace
