#include "core/storage/CharacterPairs.h"
#include "core/storage/DatabasePool.h"
#include "core/storage/SearchIndexes.h"
#include "core/storage/StorageSql.h"
#include "core/storage/StorageTestSupport.h"
#include "core/storage/WordMatch.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kStoreCategory = u"tessarine.store"_s;

class IndexRepairTest : public StorageTest {
protected:
    /// A connection of its own to the closed file, able to run the item triggers.
    std::unique_ptr<SQLite::Database> rawConnection()
    {
        auto connection = std::make_unique<SQLite::Database>(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        WordMatch::registerOn(*connection);
        CharacterPairs::registerOn(*connection);
        return connection;
    }

    int warningsContaining(const LogCapture& log, const QString& part) const
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.entries()) {
            if (entry.category == kStoreCategory && entry.type == QtWarningMsg && entry.message.contains(part))
                ++count;
        }
        return count;
    }

    qint64 itemCount() { return scalar("SELECT COUNT(*) FROM clipboard_items"); }
};

// Three counts decide whether the search indexes match the items; a copy committed between two
// of them looked like a mismatch, and every start of a large file rebuilt both indexes.
TEST_F(IndexRepairTest, TheIndexCountsAreReadFromOneSnapshot)
{
    for (int i = 0; i < 5; ++i)
        capture(u"before %1"_s.arg(i));
    db().waitForFileChecks();

    SQLite::Database reader(databasePath().toStdString(), SQLite::OPEN_READONLY);
    struct Hook {
        std::function<void()> commitCopy;
        int selects = 0;
    } hook{[this] { capture(u"committed between two counts"_s); }};
    // A copy is committed as the second count starts.
    sqlite3_trace_v2(
        reader.getHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            auto* h = static_cast<Hook*>(context);
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (sql && std::string_view(sql).starts_with("SELECT") && ++h->selects == 2)
                h->commitCopy();
            return 0;
        },
        &hook);

    EXPECT_TRUE(SearchIndexes::matchItems(reader));
    EXPECT_GE(hook.selects, 3);
    EXPECT_EQ(itemCount(), 6) << "the copy was committed meanwhile";
    sqlite3_trace_v2(reader.getHandle(), 0, nullptr, nullptr);
}

// A rebuild of the search indexes holds the writer for seconds on a large history; a pin from
// the panel waited for it. Work that gives way is interrupted by every other write instead,
// and starts over after it.
TEST_F(IndexRepairTest, LongWorkOnTheWriterGivesWayToEveryOtherWrite)
{
    std::atomic<int> starts = 0;
    std::atomic<bool> stop = false;
    std::atomic<bool> completed = true;
    std::thread rebuilding([&] {
        completed = db().dbWriter().writeGivingWay(
            [&](SQLite::Database& c) {
                ++starts;
                // Endless unless interrupted.
                c.exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
            },
            [&] { return stop.load(); });
    });
    ASSERT_TRUE(waitFor([&] { return starts.load() >= 1; }, 10000));

    const UpsertResult stored = capture(u"written while the long work ran"_s);
    EXPECT_TRUE(stored.wasInsertedNew);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_TRUE(waitFor([&] { return starts.load() >= 2; }, 10000)) << "the long work did not start over";

    stop = true;
    rebuilding.join();
    EXPECT_FALSE(completed.load());
    // The writer is free again.
    capture(u"after it"_s);
    EXPECT_EQ(itemCount(), 2);
}

TEST_F(IndexRepairTest, WorkThatGivesWayCommitsWhenNothingElseWrites)
{
    const bool completed = db().dbWriter().writeGivingWay(
        [](SQLite::Database& c) { c.exec("UPDATE pinboards SET name = name || ' (renamed)' WHERE sortOrder = 0"); },
        {});
    EXPECT_TRUE(completed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pinboards WHERE name LIKE '% (renamed)'"), 1);
}

// An index of the items that no longer matches its table passes SQLite's quick check at the
// start; every pruning then failed on it, silently, and the history was never trimmed.
TEST_F(IndexRepairTest, APruningThatFailsOnAStaleIndexIsReportedOnceAndTheIndexRebuilt)
{
    for (int i = 0; i < 30; ++i) {
        m_now = m_now.addSecs(60);
        capture(u"item %1"_s.arg(i));
    }
    m_database.reset();
    {
        // The partial index of unpinned items is left out of step: the rows' last use moves
        // while the index keeps the old one.
        auto c = rawConnection();
        c->exec("PRAGMA writable_schema = ON");
        c->exec("UPDATE sqlite_schema SET sql = sql || ' AND 0' WHERE name = 'idx_items_unpinned_last_used'");
    }
    {
        auto c = rawConnection();
        c->exec("UPDATE clipboard_items SET lastUsedAt = strftime('%Y-%m-%d %H:%M:%f', lastUsedAt, '-1 second')");
    }
    {
        auto c = rawConnection();
        c->exec("PRAGMA writable_schema = ON");
        c->exec("UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - 6) "
                "WHERE name = 'idx_items_unpinned_last_used'");
    }
    {
        auto c = rawConnection();
        ASSERT_EQ(c->execAndGet("PRAGMA quick_check").getString(), "ok") << "the damage passes the quick check";
        ASSERT_NE(c->execAndGet("PRAGMA integrity_check").getString(), "ok") << "the index is not stale";
    }

    LogCapture log;
    openDatabase();
    m_now = m_now.addSecs(60);
    const ClipboardDatabase::CaptureOutcome first =
        db().upsertCapturedPackageAndPrune(package(textRecord(u"newest"_s, m_now)), 10, 3650);
    EXPECT_TRUE(first.stored.wasInsertedNew);
    ASSERT_TRUE(first.pruned.has_value()) << "the pruning ran again after the repair";
    EXPECT_EQ(first.pruned->deleted, 21);
    EXPECT_EQ(itemCount(), 10);
    EXPECT_EQ(warningsContaining(log, u"Pruning the history failed"_s), 1);

    m_now = m_now.addSecs(60);
    const ClipboardDatabase::CaptureOutcome second =
        db().upsertCapturedPackageAndPrune(package(textRecord(u"after the repair"_s, m_now)), 10, 3650);
    ASSERT_TRUE(second.pruned.has_value());
    EXPECT_EQ(second.pruned->deleted, 1);
    EXPECT_EQ(itemCount(), 10);
    EXPECT_EQ(warningsContaining(log, u"Pruning the history failed"_s), 1) << "reported once";
    db().dbWriter().read(
        [](SQLite::Database& c) { EXPECT_EQ(c.execAndGet("PRAGMA integrity_check").getString(), "ok"); });
}

// Garbled blocks of the trigram index pass SQLite's check of the file and left common words
// finding nothing; the background check runs the index's own check and rebuilds it.
TEST_F(IndexRepairTest, GarbledFullTextBlocksAreFoundByTheBackgroundCheckAndRebuilt)
{
    for (int i = 0; i < 300; ++i) {
        m_now = m_now.addSecs(1);
        capture(u"meeting notes number %1"_s.arg(i));
    }
    db().waitForFileChecks();
    const auto found = [this] {
        return db().searchItems(u"meeting"_s, std::nullopt, std::nullopt, false, std::nullopt, 1000).size();
    };
    ASSERT_EQ(found(), 300);
    m_database.reset();
    {
        auto c = rawConnection();
        // Leaves of the index; the averages (1) and the structure (10) stay.
        ASSERT_GT(c->exec("UPDATE clipboard_items_fts_data SET block = zeroblob(length(block)) WHERE id > 10"), 0);
        ASSERT_EQ(c->execAndGet("PRAGMA quick_check").getString(), "ok");
    }

    openDatabase();
    db().waitForFileChecks();
    EXPECT_EQ(found(), 300);
    db().dbWriter().write([](SQLite::Database& c) { EXPECT_TRUE(SearchIndexes::fullTextIndexIsSound(c)); });
}

TEST_F(IndexRepairTest, ASoundFullTextIndexPassesItsOwnCheck)
{
    for (int i = 0; i < 20; ++i)
        capture(u"sound words %1"_s.arg(i));
    db().waitForFileChecks();
    db().dbWriter().write([](SQLite::Database& c) { EXPECT_TRUE(SearchIndexes::fullTextIndexIsSound(c)); });
    // The same index, garbled, fails it.
    db().dbWriter().write([](SQLite::Database& c) {
        c.exec("UPDATE clipboard_items_fts_data SET block = zeroblob(length(block)) WHERE id > 10");
        EXPECT_FALSE(SearchIndexes::fullTextIndexIsSound(c));
        c.exec(StorageSql::rebuildFullText);
        EXPECT_TRUE(SearchIndexes::fullTextIndexIsSound(c));
    });
}

}  // namespace
