#include "core/storage/ClipboardItemTable.h"
#include "core/storage/StorageSql.h"
#include "core/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

/// The counts the triggers keep must equal a recount of the rows after any operation.
class ItemCountsTest : public StorageTest {
protected:
    struct Counts {
        qint64 total = 0;
        qint64 unpinned = 0;
        qint64 pinned = 0;
        bool operator==(const Counts&) const = default;
    };

    Counts kept()
    {
        return db().dbWriter().read([](SQLite::Database& c) {
            SQLite::Statement row(c, StorageSql::selectItemCounts);
            EXPECT_TRUE(row.executeStep());
            return Counts{row.getColumn(0).getInt64(), row.getColumn(1).getInt64(), row.getColumn(2).getInt64()};
        });
    }

    Counts recounted()
    {
        return Counts{
            scalar("SELECT COUNT(*) FROM clipboard_items NOT INDEXED"),
            scalar("SELECT COUNT(*) FROM clipboard_items NOT INDEXED WHERE isPinned = 0 AND pinboardID IS NULL"),
            scalar("SELECT COUNT(*) FROM clipboard_items NOT INDEXED WHERE isPinned = 1 OR pinboardID IS NOT NULL")};
    }

    void expectExact(const std::string& after)
    {
        const Counts k = kept();
        const Counts r = recounted();
        EXPECT_EQ(k.total, r.total) << after;
        EXPECT_EQ(k.unpinned, r.unpinned) << after;
        EXPECT_EQ(k.pinned, r.pinned) << after;
        const StorageStats stats = db().fetchStorageStats();
        EXPECT_EQ(stats.totalItems, r.total) << after;
        EXPECT_EQ(stats.pinnedItems, r.pinned) << after;
    }

    std::vector<QString> ids()
    {
        std::vector<QString> result;
        for (const ClipboardItemRecord& r :
             db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 1'000'000))
            result.push_back(r.id);
        return result;
    }
};

TEST_F(ItemCountsTest, AFreshHistoryCountsNothing)
{
    EXPECT_EQ(kept(), Counts{});
    expectExact("opening");
}

TEST_F(ItemCountsTest, StayEqualToARecountOverRandomOperations)
{
    const PinboardRecord board = db().createPinboard(u"Board"_s, u"#112233"_s);
    std::vector<QString> boards{board.id};
    std::mt19937 random(20'251'214);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<QString> texts;
    for (int step = 0; step < 700; ++step) {
        m_now = m_now.addSecs(pick(3) == 0 ? 0 : 60 + pick(86'400));
        const std::vector<QString> present = ids();
        const auto any = [&] { return present[size_t(pick(int(present.size())))]; };
        std::string what;
        switch (pick(present.empty() ? 2 : 13)) {
        case 0: {
            what = "a new capture";
            ClipboardItemRecord r = textRecord(u"text %1"_s.arg(step), m_now);
            if (pick(5) == 0)
                r.isPinned = true;
            if (pick(6) == 0)
                r.pinboardID = boards[size_t(pick(int(boards.size())))];
            texts.push_back(r.textPreview);
            db().upsertCapturedPackage(package(r));
            break;
        }
        case 1: {
            what = "a repeated capture";
            if (texts.empty())
                continue;
            ClipboardItemRecord r = textRecord(texts[size_t(pick(int(texts.size())))], m_now);
            if (pick(3) == 0)
                r.pinboardID = boards[size_t(pick(int(boards.size())))];
            db().upsertCapturedPackage(package(r));
            break;
        }
        case 2:
            what = "a pin or unpin";
            db().togglePin(any());
            break;
        case 3:
            what = "filing";
            db().assignPinboard(boards[size_t(pick(int(boards.size())))], any());
            break;
        case 4:
            what = "unfiling";
            db().assignPinboard(std::nullopt, any());
            break;
        case 5:
            what = "a deletion";
            db().deleteItem(any());
            break;
        case 6:
            what = "a pruning";
            db().pruneHistory(pick(30), pick(4));
            break;
        case 7:
            what = "clearing";
            if (pick(8) != 0)
                continue;
            db().clearUnpinnedHistory();
            break;
        case 8:
            what = "a use";
            db().markItemUsed(any());
            break;
        case 9:
            what = "a rename";
            db().renameItem(any(), u"name %1"_s.arg(step));
            break;
        case 10:
            what = "recognised text";
            db().updateOCRText(u"words %1"_s.arg(step), any());
            break;
        case 11:
            what = "a new pinboard";
            boards.push_back(db().createPinboard(u"Board %1"_s.arg(step), u"#445566"_s).id);
            break;
        case 12: {
            what = "deleting a pinboard, which unfiles its items";
            if (boards.size() < 2)
                continue;
            const size_t at = size_t(pick(int(boards.size())));
            db().deletePinboard(boards[at]);
            boards.erase(boards.begin() + qsizetype(at));
            break;
        }
        }
        expectExact("step " + std::to_string(step) + " after " + what);
        if (HasFailure())
            return;
    }
    EXPECT_GT(recounted().total, 0);
}

TEST_F(ItemCountsTest, ARolledBackWriteLeavesTheCountsAsTheRows)
{
    capture(u"one"_s);
    const ClipboardItemRecord duplicate = textRecord(u"one"_s, m_now);
    EXPECT_ANY_THROW(db().dbWriter().write([&](SQLite::Database& c) {
        ClipboardItemTable::insert(c, textRecord(u"two"_s, m_now));
        ClipboardItemTable::insert(c, duplicate);
    }));
    expectExact("a failed transaction");
    EXPECT_EQ(kept().total, 1);
}

TEST_F(ItemCountsTest, AFileWithoutTheCountsGetsThemFromItsRowsOnOpening)
{
    capture(u"unpinned"_s);
    db().togglePin(capture(u"pinned"_s).item.id);
    const PinboardRecord board = db().createPinboard(u"Board"_s, u"#112233"_s);
    db().assignPinboard(board.id, capture(u"filed"_s).item.id);
    m_database.reset();
    {
        SQLite::Database c(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        c.exec("DROP TABLE clipboard_item_counts");
        for (const char* trigger : {"clipboard_item_counts_ai", "clipboard_item_counts_ad", "clipboard_item_counts_au"})
            c.exec(std::string("DROP TRIGGER ") + trigger);
        c.exec("DELETE FROM tessarine_migrations WHERE identifier = 'v4_item_counts'");
    }
    openDatabase();
    EXPECT_EQ(kept(), (Counts{3, 1, 2}));
    capture(u"after"_s);
    expectExact("a capture after the migration");
}

TEST_F(ItemCountsTest, AMissingCountsRowFallsBackToARecount)
{
    capture(u"one"_s);
    db().togglePin(capture(u"two"_s).item.id);
    db().dbWriter().write([](SQLite::Database& c) { c.exec("DELETE FROM clipboard_item_counts"); });
    const StorageStats stats = db().fetchStorageStats();
    EXPECT_EQ(stats.totalItems, 2);
    EXPECT_EQ(stats.pinnedItems, 1);
    capture(u"three"_s);
    EXPECT_EQ(db().pruneHistory(1, 90), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items WHERE isPinned = 0"), 1);
}

}  // namespace
