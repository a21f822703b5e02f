#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"

#include "core/storage/ClipboardItemTable.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

class PinboardsPruningStatsTest : public StorageTest {
protected:
    ClipboardItemRecord addUsedAt(const QString& text, const QDateTime& lastUsed,
                                  const std::function<void(ClipboardItemRecord&)>& change = {})
    {
        const QDateTime saved = m_now;
        m_now = lastUsed;
        ClipboardItemRecord record = textRecord(text, lastUsed);
        if (change)
            change(record);
        const ClipboardItemRecord stored = db().upsertCapturedPackage(package(record)).item;
        m_now = saved;
        return stored;
    }

    qint64 rowCount() { return scalar("SELECT COUNT(*) FROM clipboard_items"); }

    void deleteAllPinboards()
    {
        for (const PinboardRecord& p : db().fetchPinboards())
            db().deletePinboard(p.id);
    }

    ClipboardItemRecord credential(const QString& text)
    {
        ClipboardItemRecord r = textRecord(text, m_now);
        r.pinboardID = PinboardRecord::credentialsPinboardID;
        r.isPinned = true;
        r.isSensitive = true;
        return db().upsertCapturedPackage(package(r)).item;
    }
};

// --- Pinboards --------------------------------------------------------------------------------

TEST_F(PinboardsPruningStatsTest, PinboardsAreListedBySortOrderThenCreation)
{
    deleteAllPinboards();
    m_now = utc(2025, 1, 1, 10);
    const PinboardRecord first = db().createPinboard(u"First"_s, u"#111111"_s);
    m_now = utc(2025, 1, 1, 9);
    const PinboardRecord second = db().createPinboard(u"Second"_s, u"#222222"_s);
    credential(u"password=abc"_s);

    const QList<PinboardRecord> list = db().fetchPinboards();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, PinboardRecord::credentialsPinboardID);
    EXPECT_EQ(list[0].name, u"账号密码"_s);
    EXPECT_EQ(list[0].sortOrder, -1);
    EXPECT_EQ(list[1], first);
    EXPECT_EQ(list[2], second);
}

TEST_F(PinboardsPruningStatsTest, EqualSortOrdersAreListedByCreationDate)
{
    deleteAllPinboards();
    m_now = utc(2025, 1, 2);
    credential(u"token=late"_s);
    const QDateTime credentialsCreated = m_now;
    db().dbWriter().write([&](SQLite::Database& c) {
        SQLite::Statement insert(
            c, "INSERT INTO pinboards VALUES ('EARLY', 'Early', '#000000', -1, '2025-01-01 00:00:00.000')");
        insert.exec();
    });
    const QList<PinboardRecord> list = db().fetchPinboards();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, u"EARLY"_s);
    EXPECT_EQ(list[1].createdAt, credentialsCreated);
}

TEST_F(PinboardsPruningStatsTest, NewPinboardFollowsTheLastOne)
{
    const QList<PinboardRecord> before = db().fetchPinboards();
    const PinboardRecord created = db().createPinboard(u"  项目  "_s, u"#ABCDEF"_s);
    EXPECT_EQ(created.sortOrder, before.last().sortOrder + 1);
    EXPECT_EQ(created.name, u"  项目  "_s);
    EXPECT_EQ(created.colorHex, u"#ABCDEF"_s);
    EXPECT_EQ(created.createdAt, m_now);
    EXPECT_EQ(created.id, created.id.toUpper());
    EXPECT_EQ(created.id.size(), 36);
    EXPECT_EQ(db().fetchPinboards().last(), created);
}

TEST_F(PinboardsPruningStatsTest, SortOrderStartsAtZeroAgainOnAnEmptyTable)
{
    deleteAllPinboards();
    EXPECT_EQ(db().createPinboard(u"A"_s, u"#000000"_s).sortOrder, 0);
}

TEST_F(PinboardsPruningStatsTest, SortOrderIsZeroWhenOnlyTheCredentialsPinboardRemains)
{
    deleteAllPinboards();
    credential(u"secret: x"_s);
    ASSERT_EQ(db().fetchPinboards().size(), 1);
    EXPECT_EQ(db().createPinboard(u"A"_s, u"#000000"_s).sortOrder, 0);
}

TEST_F(PinboardsPruningStatsTest, DeletingTheCredentialsPinboardKeepsItsItemsPinned)
{
    const ClipboardItemRecord stored = credential(u"password: hunter2"_s);
    db().deletePinboard(PinboardRecord::credentialsPinboardID);
    const auto after = item(stored.id);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->isPinned);
    EXPECT_EQ(after->pinboardID, std::nullopt);
    for (const PinboardRecord& p : db().fetchPinboards())
        EXPECT_NE(p.id, PinboardRecord::credentialsPinboardID);
}

TEST_F(PinboardsPruningStatsTest, DeletingAnUnknownPinboardIsNoError)
{
    const auto before = db().fetchPinboards();
    EXPECT_NO_THROW(db().deletePinboard(u"NOPE"_s));
    EXPECT_EQ(db().fetchPinboards(), before);
}

// --- Pruning ----------------------------------------------------------------------------------

TEST_F(PinboardsPruningStatsTest, CountLimitDeletesTheLeastRecentlyUsed)
{
    db().dbWriter().write([&](SQLite::Database&) {});
    for (int i = 0; i < 2100; ++i)
        addUsedAt(u"item %1"_s.arg(i), m_now.addSecs(-i * 60));
    EXPECT_EQ(db().pruneHistory(2000, 90), 100);
    EXPECT_EQ(rowCount(), 2000);
    EXPECT_TRUE(db().searchItems(u"item 2099"_s, std::nullopt, std::nullopt, false, std::nullopt, 10).isEmpty());
    EXPECT_EQ(db().searchItems(u"item 1999"_s, std::nullopt, std::nullopt, false, std::nullopt, 10).size(), 1);
    EXPECT_EQ(db().pruneHistory(2000, 90), 0);
}

TEST_F(PinboardsPruningStatsTest, AgeLimitDeletesItemsUsedBeforeTheCutOff)
{
    addUsedAt(u"fresh"_s, m_now.addDays(-89));
    addUsedAt(u"stale"_s, m_now.addDays(-91));
    EXPECT_EQ(db().pruneHistory(0, 90), 1);
    EXPECT_EQ(db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 10).first().textPreview,
              u"fresh"_s);
}

TEST_F(PinboardsPruningStatsTest, RetentionBelowTwoDaysMeansOneDayAndZeroItemsMeansNoCountLimit)
{
    for (int retention : {0, 1, -5}) {
        SCOPED_TRACE(retention);
        db().clearUnpinnedHistory();
        for (int i = 0; i < 50; ++i)
            addUsedAt(u"recent %1"_s.arg(i), m_now.addSecs(-i * 600));
        addUsedAt(u"old"_s, m_now.addSecs(-(24 * 3600 + 60)));
        EXPECT_EQ(db().pruneHistory(0, retention), 1);
        EXPECT_EQ(rowCount(), 50);
    }
}

TEST_F(PinboardsPruningStatsTest, UseAgainMakesAnItemYoung)
{
    const ClipboardItemRecord old = addUsedAt(u"old but used"_s, m_now.addDays(-200));
    db().markItemUsed(old.id);
    EXPECT_EQ(db().pruneHistory(0, 90), 0);
}

TEST_F(PinboardsPruningStatsTest, PinnedAndFiledItemsSurviveAnyPruningAndDoNotCount)
{
    const QString mine = db().createPinboard(u"Mine"_s, u"#000000"_s).id;
    const ClipboardItemRecord pinned = addUsedAt(u"pinned"_s, m_now.addDays(-1000), [](auto& r) { r.isPinned = true; });
    const ClipboardItemRecord filed =
        addUsedAt(u"filed"_s, m_now.addDays(-1000), [&](auto& r) { r.pinboardID = mine; });
    addUsedAt(u"newest"_s, m_now);
    addUsedAt(u"older"_s, m_now.addSecs(-10));
    EXPECT_EQ(db().pruneHistory(1, 1), 1);
    EXPECT_TRUE(item(pinned.id));
    EXPECT_TRUE(item(filed.id));
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(PinboardsPruningStatsTest, HugeRetentionKeepsEverythingAndRaisesNothing)
{
    addUsedAt(u"ancient"_s, utc(1980, 1, 1));
    int deleted = -1;
    ASSERT_NO_THROW(deleted = db().pruneHistory(0, std::numeric_limits<int>::max()));
    EXPECT_EQ(deleted, 0);
}

// The blob folder is read only when a deleted row referred to a file: a pruning of inline
// rows, the one after every text copy, leaves even an orphaned file where it is.
TEST_F(PinboardsPruningStatsTest, PruningThatDeletesNoRowWithABlobLeavesTheBlobFolderAlone)
{
    struct Case {
        const char* name;
        int maxItems;
        int retentionDays;
        bool throughCapture;
        int deleted;
    };
    const Case cases[] = {
        {"nothing to delete", 10, 400, false, 0},
        {"inline rows by age", 0, 90, false, 1},
        {"inline rows by count", 2, 400, false, 2},
        {"inline rows after a capture", 2, 400, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().clearUnpinnedHistory();
        writeFile(blobs().fileURL(u"orphan"_s), "x");
        // A row with a blob that every pruning here keeps.
        addUsedAt(u"kept with blob"_s, m_now, [&](ClipboardItemRecord& r) {
            r.inlinePayload.reset();
            r.externalBlobKey = u"kept"_s;
            blobs().write("payload", u"kept"_s);
        });
        addUsedAt(u"stale"_s, m_now.addDays(-100));
        addUsedAt(u"older"_s, m_now.addSecs(-20));
        addUsedAt(u"old"_s, m_now.addSecs(-10));
        if (c.throughCapture) {
            m_now = m_now.addSecs(1);
            const ClipboardDatabase::CaptureOutcome outcome =
                db().upsertCapturedPackageAndPrune(package(textRecord(u"new"_s, m_now)), c.maxItems, c.retentionDays);
            ASSERT_TRUE(outcome.pruned.has_value());
            EXPECT_EQ(outcome.pruned->deleted, c.deleted);
        } else {
            EXPECT_EQ(db().pruneHistory(c.maxItems, c.retentionDays), c.deleted);
        }
        EXPECT_TRUE(QFileInfo::exists(blobs().fileURL(u"orphan"_s)));
        EXPECT_TRUE(QFileInfo::exists(blobs().fileURL(u"kept"_s)));
    }
}

TEST_F(PinboardsPruningStatsTest, PruningThatDeletesCollectsEveryUnreferencedBlob)
{
    const auto withBlob = [&](const QString& key, const QDateTime& used) {
        return addUsedAt(key, used, [&](ClipboardItemRecord& r) {
            r.inlinePayload.reset();
            r.externalBlobKey = key;
            blobs().write("payload", key);
        });
    };
    withBlob(u"kept"_s, m_now);
    withBlob(u"pruned"_s, m_now.addDays(-100));
    writeFile(blobs().fileURL(u"orphan"_s), "x");
    EXPECT_EQ(db().pruneHistory(0, 90), 1);
    EXPECT_TRUE(QFileInfo::exists(blobs().fileURL(u"kept"_s)));
    EXPECT_FALSE(QFileInfo::exists(blobs().fileURL(u"pruned"_s)));
    EXPECT_FALSE(QFileInfo::exists(blobs().fileURL(u"orphan"_s)));
}

// A capture and the pruning after it are written together; the outcome is that of the two
// calls one after the other.
TEST_F(PinboardsPruningStatsTest, ACaptureAndItsPruningTogetherMatchTheTwoCallsInTurn)
{
    const QString mine = db().createPinboard(u"Mine"_s, u"#000000"_s).id;
    addUsedAt(u"filed"_s, m_now.addDays(-1000), [&](auto& r) { r.pinboardID = mine; });
    addUsedAt(u"stale"_s, m_now.addDays(-91));
    addUsedAt(u"oldest recent"_s, m_now.addSecs(-300));
    addUsedAt(u"newer recent"_s, m_now.addSecs(-200));
    addUsedAt(u"newest recent"_s, m_now.addSecs(-100));

    const ClipboardDatabase::CaptureOutcome outcome =
        db().upsertCapturedPackageAndPrune(package(textRecord(u"copied now"_s, m_now)), 3, 90);
    EXPECT_TRUE(outcome.stored.wasInsertedNew);
    EXPECT_EQ(outcome.stored.item.textPreview, u"copied now"_s);
    ASSERT_TRUE(outcome.pruned.has_value());
    EXPECT_EQ(outcome.pruned->deleted, 2) << "the stale item by age, the oldest recent one by count";
    EXPECT_EQ(outcome.pruned->deletedUpTo, m_now.addSecs(-300));
    EXPECT_EQ(rowCount(), 4);
    EXPECT_TRUE(item(outcome.stored.item.id));

    const ClipboardDatabase::CaptureOutcome again =
        db().upsertCapturedPackageAndPrune(package(textRecord(u"copied now"_s, m_now)), 3, 90);
    EXPECT_FALSE(again.stored.wasInsertedNew);
    EXPECT_EQ(again.stored.item.useCount, outcome.stored.item.useCount + 1);
    EXPECT_EQ(again.stored.item.id, outcome.stored.item.id);
    ASSERT_TRUE(again.pruned.has_value());
    EXPECT_EQ(again.pruned->deleted, 0);
    EXPECT_EQ(again.pruned->deletedUpTo, std::nullopt);
}

TEST_F(PinboardsPruningStatsTest, APruningThatFailsAfterACaptureIsUndoneAndTheItemStays)
{
    addUsedAt(u"stale"_s, m_now.addDays(-91));
    db().dbWriter().write([](SQLite::Database& c) {
        c.exec("CREATE TEMP TRIGGER refuseDeletes BEFORE DELETE ON main.clipboard_items "
               "BEGIN SELECT RAISE(ABORT, 'deletes refused'); END");
    });
    ClipboardDatabase::CaptureOutcome outcome;
    ASSERT_NO_THROW(outcome = db().upsertCapturedPackageAndPrune(package(textRecord(u"kept"_s, m_now)), 0, 90));
    EXPECT_EQ(outcome.pruned, std::nullopt);
    EXPECT_TRUE(item(outcome.stored.item.id)) << "the item is stored although its pruning failed";
    EXPECT_EQ(rowCount(), 2) << "nothing of the failed pruning stays";
}

TEST_F(PinboardsPruningStatsTest, CutOffCountsCalendarDaysInTheUsersTimeZone)
{
    TimeZoneOverride berlin("Europe/Berlin");
    // Summer time began on 30 March 2025, so that local day had 23 hours: one calendar day
    // before noon on 30 March (10:00 UTC) is noon on 29 March, 11:00 UTC, while 86400 seconds
    // before would be 10:00 UTC.
    m_now = utc(2025, 3, 30, 10, 0);
    ASSERT_EQ(m_now.toLocalTime().offsetFromUtc(), 7200) << "the time zone could not be switched";
    addUsedAt(u"inside the calendar day"_s, utc(2025, 3, 29, 11, 30));
    addUsedAt(u"outside"_s, utc(2025, 3, 29, 10, 30));
    EXPECT_EQ(db().pruneHistory(0, 1), 1);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 10).first().textPreview,
              u"inside the calendar day"_s);
}

// --- Statistics -------------------------------------------------------------------------------

TEST_F(PinboardsPruningStatsTest, StatisticsCountItemsAndPinnedOrFiledOnes)
{
    const QString mine = db().createPinboard(u"Mine"_s, u"#000000"_s).id;
    addUsedAt(u"a"_s, m_now);
    addUsedAt(u"b"_s, m_now, [](auto& r) { r.isPinned = true; });
    addUsedAt(u"c"_s, m_now, [&](auto& r) { r.pinboardID = mine; });
    addUsedAt(u"d"_s, m_now, [&](auto& r) {
        r.pinboardID = mine;
        r.isPinned = true;
    });
    const StorageStats stats = db().fetchStorageStats();
    EXPECT_EQ(stats.totalItems, 4);
    EXPECT_EQ(stats.pinnedItems, 3);
}

TEST_F(PinboardsPruningStatsTest, FileBytesSumTheDatabaseAndItsLogFiles)
{
    addUsedAt(u"something"_s, m_now);
    const StorageStats stats = db().fetchStorageStats();
    const qint64 expected = QFileInfo(databasePath()).size() + QFileInfo(databasePath() + u"-wal"_s).size()
        + QFileInfo(databasePath() + u"-shm"_s).size();
    EXPECT_GT(QFileInfo(databasePath() + u"-wal"_s).size(), 0);
    EXPECT_EQ(stats.sqliteFileBytes, expected);
}

TEST_F(PinboardsPruningStatsTest, MissingLogFileAddsNothing)
{
    m_database.reset();
    // Closing the last connection checkpoints and removes the log; a plain reader then reopens it.
    SQLite::Database checkpoint(databasePath().toStdString(), SQLite::OPEN_READWRITE);
    checkpoint.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    openDatabase();
    QFile::remove(databasePath() + u"-wal"_s);
    const StorageStats stats = db().fetchStorageStats();
    EXPECT_EQ(stats.sqliteFileBytes, QFileInfo(databasePath()).size() + QFileInfo(databasePath() + u"-shm"_s).size());
}

TEST_F(PinboardsPruningStatsTest, BlobBytesAreTheBlobFoldersVisibleFiles)
{
    blobs().write(QByteArray(1500, 'x'), u"k1"_s);
    writeFile(blobFolder() + u"/extra"_s, QByteArray(25, 'y'));
    EXPECT_EQ(db().fetchStorageStats().externalBlobBytes, 1525);
}

TEST_F(PinboardsPruningStatsTest, RemovedBlobFolderReportsZeroBlobBytes)
{
    blobs().write(QByteArray(1500, 'x'), u"k1"_s);
    ASSERT_TRUE(QDir(blobFolder()).removeRecursively());
    EXPECT_EQ(db().fetchStorageStats().externalBlobBytes, 0);
    EXPECT_EQ(db().pruneHistory(0, 90), 0);
}

}  // namespace

namespace {

/// Points SQLite's temporary files at a folder of the test's own and watches it for new files.
class TemporaryFileWatch final {
public:
    TemporaryFileWatch()
    {
        m_previous = sqlite3_temp_directory;
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(m_folder.path()).constData());
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_watch >= 0)
            inotify_add_watch(m_watch, QFile::encodeName(m_folder.path()).constData(), IN_CREATE);
    }
    ~TemporaryFileWatch()
    {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = m_previous;
        if (m_watch >= 0)
            ::close(m_watch);
    }
    TemporaryFileWatch(const TemporaryFileWatch&) = delete;
    TemporaryFileWatch& operator=(const TemporaryFileWatch&) = delete;

    bool isWatching() const { return m_folder.isValid() && m_watch >= 0; }
    /// Files created in the folder since the watch began (SQLite unlinks its own at once).
    int created() const
    {
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        ssize_t length = 0;
        while ((length = ::read(m_watch, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                count += (event->mask & IN_CREATE) ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    QTemporaryDir m_folder;
    char* m_previous = nullptr;
    int m_watch = -1;
};

}  // namespace

// The capture and its pruning journal the pages they change for the pruning's own undo; that
// journal stays in memory, not in a temporary file written on every copy.
TEST_F(PinboardsPruningStatsTest, ACaptureWithItsPruningWritesNoTemporaryFile)
{
    constexpr int kItems = 400;
    db().dbWriter().write([&](SQLite::Database& connection) {
        for (int i = 0; i < kItems; ++i) {
            ClipboardItemTable::insert(
                connection,
                textRecord(u"line %1 %2"_s.arg(i).arg(QString(300, QChar(u'a' + i % 26))), m_now.addSecs(i - kItems)));
        }
    });
    // Reopened, so that the writer meets the folder below as a running program does.
    openDatabase();
    TemporaryFileWatch watch;
    ASSERT_TRUE(watch.isWatching());
    for (int i = 0; i < 5; ++i) {
        m_now = m_now.addSecs(1);
        const ClipboardDatabase::CaptureOutcome outcome = db().upsertCapturedPackageAndPrune(
            package(textRecord(u"copy %1 %2"_s.arg(i).arg(QString(2000, QChar(u'z'))), m_now)), kItems - 1, 400);
        ASSERT_TRUE(outcome.pruned.has_value());
        EXPECT_EQ(outcome.pruned->deleted, i == 0 ? 2 : 1);
    }
    EXPECT_EQ(watch.created(), 0);
}
