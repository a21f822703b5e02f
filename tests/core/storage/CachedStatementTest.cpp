#include "core/storage/CachedStatement.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/DatabasePool.h"
#include "core/storage/StorageSql.h"
#include "core/storage/StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

using namespace tessarine;
using namespace tessarine::testing;

namespace {

constexpr const char* kSelect = "SELECT id, ?1 FROM numbers WHERE id >= coalesce(?2, 0) ORDER BY id";
constexpr const char* kInsert = "INSERT INTO numbers (id) VALUES (?)";

class CachedStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        m_db->exec("CREATE TABLE numbers (id INTEGER PRIMARY KEY); INSERT INTO numbers VALUES (1), (2), (3)");
    }

    // Statements the connection still has prepared.
    int preparedCount() const
    {
        int count = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(m_db->getHandle(), nullptr); s;
             s = sqlite3_next_stmt(m_db->getHandle(), s))
            ++count;
        return count;
    }

    std::unique_ptr<SQLite::Database> m_db;
};

TEST_F(CachedStatementTest, AConnectionWithACacheKeepsTheStatementForItsNextUse)
{
    StatementCache cache(*m_db);
    const SQLite::Statement* first = nullptr;
    {
        const CachedStatement statement(*m_db, kSelect);
        first = &*statement;
        ASSERT_TRUE(statement->executeStep());
    }
    EXPECT_EQ(cache.idleCount(), 1);
    EXPECT_EQ(preparedCount(), 1);
    const CachedStatement again(*m_db, kSelect);
    EXPECT_EQ(&*again, first);
    EXPECT_EQ(cache.idleCount(), 0);
    EXPECT_EQ(preparedCount(), 1);
}

TEST_F(CachedStatementTest, AConnectionWithoutACacheLeavesNoStatementBehind)
{
    {
        const CachedStatement statement(*m_db, kSelect);
        ASSERT_TRUE(statement->executeStep());
        EXPECT_EQ(preparedCount(), 1);
    }
    EXPECT_EQ(preparedCount(), 0);
}

TEST_F(CachedStatementTest, AStatementComesBackFromTheStartWithoutItsParameters)
{
    StatementCache cache(*m_db);
    {
        const CachedStatement statement(*m_db, kSelect);
        statement->bind(1, "bound");
        statement->bind(2, 2);
        ASSERT_TRUE(statement->executeStep());
        EXPECT_EQ(statement->getColumn(0).getInt(), 2);
        // Left in the middle of its rows.
    }
    const CachedStatement statement(*m_db, kSelect);
    ASSERT_TRUE(statement->executeStep());
    EXPECT_EQ(statement->getColumn(0).getInt(), 1);
    EXPECT_TRUE(statement->getColumn(1).isNull());
}

TEST_F(CachedStatementTest, TheSameTextInUseTwiceAtOnceGetsTwoStatements)
{
    StatementCache cache(*m_db);
    int pairs = 0;
    {
        const CachedStatement outer(*m_db, kSelect);
        while (outer->executeStep()) {
            const CachedStatement inner(*m_db, kSelect);
            inner->bind(2, outer->getColumn(0).getInt());
            while (inner->executeStep())
                ++pairs;
        }
    }
    EXPECT_EQ(pairs, 3 + 2 + 1);
    EXPECT_EQ(cache.idleCount(), 2);
}

TEST_F(CachedStatementTest, AStatementThatFailedWorksAtItsNextUse)
{
    StatementCache cache(*m_db);
    {
        const CachedStatement statement(*m_db, kInsert);
        statement->bind(1, 1);
        EXPECT_THROW(statement->exec(), SQLite::Exception);
    }
    {
        const CachedStatement statement(*m_db, kInsert);
        statement->bind(1, 4);
        EXPECT_EQ(statement->exec(), 1);
    }
    EXPECT_EQ(m_db->execAndGet("SELECT count(*) FROM numbers").getInt(), 4);
}

TEST_F(CachedStatementTest, TheCacheFinalisesItsStatementsSoTheConnectionCanClose)
{
    {
        StatementCache cache(*m_db);
        const CachedStatement a(*m_db, kSelect);
        const CachedStatement b(*m_db, kInsert);
    }
    EXPECT_EQ(preparedCount(), 0);
    // No cache is left behind for whatever connection gets this handle next.
    {
        const CachedStatement statement(*m_db, kSelect);
    }
    EXPECT_EQ(preparedCount(), 0);
    EXPECT_EQ(sqlite3_close(m_db->getHandle()), SQLITE_OK);
    m_db.release();  // closed above; its destructor would close it again
}

class CachedStatementsOfTheHistory : public StorageTest {
protected:
    /// The writer's prepared statements whose text starts with `prefix`.
    int writerStatements(const std::string& prefix)
    {
        return db().dbWriter().withWriterConnection([&](SQLite::Database& connection) {
            int count = 0;
            for (sqlite3_stmt* s = sqlite3_next_stmt(connection.getHandle(), nullptr); s;
                 s = sqlite3_next_stmt(connection.getHandle(), s)) {
                if (std::string(sqlite3_sql(s)).starts_with(prefix))
                    ++count;
            }
            return count;
        });
    }

    void captureAndPrune(int i)
    {
        m_now = m_now.addSecs(60);
        db().upsertCapturedPackageAndPrune(package(textRecord(QStringLiteral("item %1").arg(i), m_now)), 3, 30);
    }
};

TEST_F(CachedStatementsOfTheHistory, RepeatedCapturesAndPruningsReuseTheWritersStatements)
{
    const std::vector<std::string> perCapture{"INSERT INTO clipboard_items (", StorageSql::selectItemByChecksum,
                                              StorageSql::pruneOldestUnpinned, StorageSql::selectItemCounts};
    for (int i = 0; i < 15; ++i) {
        captureAndPrune(i);
        for (const std::string& sql : perCapture) {
            SCOPED_TRACE(sql);
            // The fourth capture is the first to prune.
            if (i < 3 && sql == StorageSql::pruneOldestUnpinned)
                continue;
            // Kept prepared between captures, and never a second one.
            EXPECT_EQ(writerStatements(sql), 1);
        }
    }
    const QList<ClipboardItemRecord> items =
        db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 100);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).textPreview, QStringLiteral("item 14"));
    EXPECT_EQ(items.at(2).textPreview, QStringLiteral("item 12"));
}

}  // namespace
