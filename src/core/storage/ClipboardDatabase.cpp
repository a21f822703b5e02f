#include "core/storage/ClipboardDatabase.h"

#include "core/Logging.h"
#include "core/storage/BlobStore.h"
#include "core/storage/CachedStatement.h"
#include "core/storage/CharacterPairs.h"
#include "core/storage/ClipboardItemTable.h"
#include "core/storage/DatabaseMigrator.h"
#include "core/storage/DatabasePool.h"
#include "core/storage/HistoryFileCheck.h"
#include "core/storage/HistoryMigrations.h"
#include "core/storage/PayloadPropertyList.h"
#include "core/storage/PinboardTable.h"
#include "core/storage/PrivateFolder.h"
#include "core/storage/SearchIndexes.h"
#include "core/storage/SearchQuery.h"
#include "core/storage/SqlValues.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageSql.h"
#include "core/storage/StoredDate.h"
#include "core/storage/WordMatch.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>
#include <QSet>
#include <QUuid>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

namespace tessarine {

namespace {

// The keys as UTF-8, each as a key read into a string would be written back.
std::vector<std::string> referencedBlobKeys(SQLite::Database& db)
{
    std::vector<std::string> keys;
    const CachedStatement statement(db, StorageSql::selectReferencedBlobKeysIndexed);
    while (statement->executeStep()) {
        const SQLite::Column column = statement->getColumn(0);
        const std::string_view bytes(column.getText(), size_t(column.getBytes()));
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; }))
            keys.emplace_back(bytes);
        else
            keys.push_back(SqlValues::text(column, "externalBlobKey").toStdString());
    }
    return keys;
}

struct Deletion {
    int rows = 0;
    bool hadBlob = false;
};

// Runs a deleting statement that returns, per deleted row, whether it referred to a blob.
Deletion deleteReporting(SQLite::Statement& statement)
{
    Deletion deletion;
    while (statement.executeStep()) {
        ++deletion.rows;
        deletion.hadBlob = deletion.hadBlob || statement.getColumn(0).getInt() != 0;
    }
    return deletion;
}

qint64 countOf(SQLite::Database& db, const char* sql)
{
    SQLite::Statement statement(db, sql);
    statement.executeStep();
    return statement.getColumn(0).getInt64();
}

struct ItemCounts {
    qint64 total = 0;
    qint64 unpinned = 0;
    qint64 pinned = 0;
};

// The counts the triggers keep; a recount should their row ever be missing.
ItemCounts itemCounts(SQLite::Database& db)
{
    const CachedStatement statement(db, StorageSql::selectItemCounts);
    if (statement->executeStep()) {
        return ItemCounts{.total = statement->getColumn(0).getInt64(),
                          .unpinned = statement->getColumn(1).getInt64(),
                          .pinned = statement->getColumn(2).getInt64()};
    }
    return ItemCounts{.total = countOf(db, StorageSql::countItems),
                      .unpinned = countOf(db, StorageSql::countUnpinnedItems),
                      .pinned = countOf(db, StorageSql::countPinnedItemsIndexed)};
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

std::optional<QString> trimmedOrNothing(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

}  // namespace

ClipboardDatabase::ClipboardDatabase(const std::optional<QString>& databaseFileURL, BlobStore& blobStore,
                                     DateProvider now, FileChecks checks)
    : m_databaseFileURL(databaseFileURL), m_blobStore(blobStore), m_now(std::move(now))
{
    DatabasePool::Options options;
    options.prepareConnection = [](SQLite::Database& db) {
        db.exec("PRAGMA foreign_keys = ON");
        WordMatch::registerOn(db);
        CharacterPairs::registerOn(db);
    };
    const DatabaseMigrator migrator(HistoryMigrations::all());
    if (!m_databaseFileURL) {
        m_dbWriter = DatabasePool::openInMemory(options);
        m_dbWriter->setWritesSettledHandler(std::move(checks.onWritesSettled));
        m_dbWriter->withWriterConnection([&](SQLite::Database& db) { migrator.migrate(db); });
        m_dbWriter->keepWriterStatementsPrepared();
        return;
    }

    const QString path = *m_databaseFileURL;
    PrivateFolder::create(QFileInfo(path).absolutePath());
    // SQLite gives its -wal and -shm files the mode of the main file.
    PrivateFolder::restrictFile(path, true);
    PrivateFolder::restrictFile(path + QStringLiteral("-wal"), false);
    PrivateFolder::restrictFile(path + QStringLiteral("-shm"), false);
    bool checkWholeFileLater = false;
    options.inspectBeforeWriting = [&](SQLite::Database& db) {
        const DatabaseMigrator::Inspection inspection = migrator.inspect(db);
        if (inspection.isNew)
            return;
        // Reading a large file whole would hold up the start for seconds; it is read in the
        // background instead, unless opening itself is to write (a migration, a switch of the
        // journal), which must not touch a damaged file.
        const bool large = QFileInfo(path).size() > checks.wholeFileInForegroundUpTo;
        const bool logged = db.execAndGet("PRAGMA journal_mode").getString() == "wal";
        if (large && logged && !inspection.needsMigration) {
            checkWholeFileLater = true;
            return;
        }
        DatabaseMigrator::checkWholeFile(db);
    };
    m_dbWriter = DatabasePool::openFile(path, options);
    m_dbWriter->withWriterConnection([&](SQLite::Database& db) { migrator.migrate(db); });
    m_dbWriter->keepWriterStatementsPrepared();

    m_dbWriter->setWritesSettledHandler(std::move(checks.onWritesSettled));
    if (checkWholeFileLater)
        m_dbWriter->holdWrites();
    auto onRefused = [report = std::move(checks.onRefused)](const std::string& reason) {
        if (report)
            report(QString::fromStdString(reason));
    };
    m_fileCheck = std::make_unique<HistoryFileCheck>(path, *m_dbWriter, options.prepareConnection, checkWholeFileLater,
                                                     std::move(onRefused));
}

ClipboardDatabase::~ClipboardDatabase() = default;

void ClipboardDatabase::waitForFileChecks()
{
    if (m_fileCheck)
        m_fileCheck->waitUntilDone();
}

bool ClipboardDatabase::writesHeld() const
{
    return m_dbWriter->writesHeld();
}

QDateTime ClipboardDatabase::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

// ---------------------------------------------------------------------------------------------
// Capture and single items

UpsertResult ClipboardDatabase::upsertCapturedPackage(const ExtractedClipboardPackage& package)
{
    const ClipboardItemRecord& captured = package.record;
    // The blob goes first so that no committed row ever points at a missing file.
    if (package.externalBlobData && captured.externalBlobKey)
        m_blobStore.write(*package.externalBlobData, *captured.externalBlobKey);

    const QDateTime current = now();
    return m_dbWriter->write([&](SQLite::Database& db) { return upsertIn(db, captured, current); });
}

ClipboardDatabase::CaptureOutcome ClipboardDatabase::upsertCapturedPackageAndPrune(
    const ExtractedClipboardPackage& package, int maxItems, int retentionDays)
{
    const ClipboardItemRecord& captured = package.record;
    if (package.externalBlobData && captured.externalBlobKey)
        m_blobStore.write(*package.externalBlobData, *captured.externalBlobKey);

    const QDateTime current = now();
    const QDateTime cutoff = pruneCutoff(retentionDays);
    struct Written {
        CaptureOutcome outcome;
        std::optional<std::vector<std::string>> keptKeys;
        std::optional<PruneFailure> pruneFailure;
    };
    // One transaction, so the file is written once per copy. A failing pruning is undone to
    // its savepoint, leaving the item stored, as when it ran on its own.
    Written written = m_dbWriter->write([&](SQLite::Database& db) {
        Written result{CaptureOutcome{upsertIn(db, captured, current), std::nullopt}, {}, {}};
        db.exec("SAVEPOINT pruneAfterCapture");
        try {
            PruneWork work = pruneIn(db, cutoff, maxItems);
            db.exec("RELEASE pruneAfterCapture");
            result.outcome.pruned = work.pruned;
            result.keptKeys = std::move(work.keptKeys);
        } catch (const std::runtime_error& error) {
            const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
            result.pruneFailure = PruneFailure{error.what(), sqlite ? sqlite->getErrorCode() : 0};
            db.exec("ROLLBACK TO pruneAfterCapture");
            db.exec("RELEASE pruneAfterCapture");
        }
        return result;
    });
    if (written.keptKeys)
        m_blobStore.garbageCollectKeepingUtf8(std::move(*written.keptKeys));
    // The item is stored; a pruning that fails for good would let the history grow unbounded.
    if (written.pruneFailure && repairAfterFailedPrune(*written.pruneFailure)) {
        try {
            written.outcome.pruned = pruneOnce(maxItems, retentionDays);
        } catch (const std::exception& error) {
            qCWarning(tessarineStore, "Pruning the history failed again after its indexes were rebuilt: %s",
                      error.what());
        }
    }
    return std::move(written.outcome);
}

bool ClipboardDatabase::repairAfterFailedPrune(const PruneFailure& failure)
{
    if (!m_pruneFailureReported.exchange(true))
        qCWarning(tessarineStore, "Pruning the history failed: %s", failure.message.c_str());
    // Damage that SQLite's quick check at the start does not see: an index out of step with
    // its table, garbled blocks of the full-text index. Rebuilt once; what that does not
    // mend is not tried again on every copy.
    if ((failure.code & 0xff) != SQLITE_CORRUPT || m_indexRepairTried.exchange(true))
        return false;
    qCWarning(tessarineStore, "Rebuilding the history's indexes");
    try {
        m_dbWriter->writeGivingWay(
            [](SQLite::Database& db) {
                db.exec("REINDEX");
                if (!SearchIndexes::fullTextIndexIsSound(db))
                    SearchIndexes::rebuild(db);
            },
            {});
    } catch (const std::exception& error) {
        qCWarning(tessarineStore, "Rebuilding the history's indexes failed: %s", error.what());
        return false;
    }
    return true;
}

UpsertResult ClipboardDatabase::upsertIn(SQLite::Database& db, const ClipboardItemRecord& captured,
                                         const QDateTime& current)
{
    if (captured.pinboardID == PinboardRecord::credentialsPinboardID)
        PinboardTable::ensureCredentialsPinboard(db, current);

    std::optional<ClipboardItemRecord> stored = ClipboardItemTable::fetchByChecksum(db, captured.checksum);
    if (!stored) {
        ClipboardItemRecord inserted = captured;
        inserted.lastUsedAt = current;
        ClipboardItemTable::insert(db, inserted);
        return UpsertResult{std::move(inserted), true};
    }

    ClipboardItemRecord refreshed = std::move(*stored);
    refreshed.lastUsedAt = current;
    refreshed.useCount += 1;
    if (!refreshed.sourceBundleID) {
        refreshed.sourceBundleID = captured.sourceBundleID;
        refreshed.sourceAppName = captured.sourceAppName;
    }
    if (captured.pinboardID && !refreshed.pinboardID) {
        refreshed.pinboardID = captured.pinboardID;
        refreshed.isPinned = true;
    }
    if (captured.isSensitive)
        refreshed.isSensitive = true;
    ClipboardItemTable::update(db, refreshed);
    return UpsertResult{std::move(refreshed), false};
}

namespace {

// One write transaction that changes an item if it exists; a missing item is no error.
template <typename Change>
void updateItem(DatabasePool& pool, const QString& itemID, Change&& change)
{
    pool.write([&](SQLite::Database& db) {
        std::optional<ClipboardItemRecord> item = ClipboardItemTable::fetchByID(db, itemID);
        if (!item)
            return;
        change(*item);
        ClipboardItemTable::update(db, *item);
    });
}

}  // namespace

void ClipboardDatabase::updateOCRText(const QString& text, const QString& itemID)
{
    const std::optional<QString> trimmed = trimmedOrNothing(text);
    if (!trimmed)
        return;
    updateItem(*m_dbWriter, itemID, [&](ClipboardItemRecord& item) { item.ocrText = trimmed; });
}

void ClipboardDatabase::markItemUsed(const QString& itemID)
{
    const QDateTime current = now();
    updateItem(*m_dbWriter, itemID, [&](ClipboardItemRecord& item) {
        item.lastUsedAt = current;
        item.useCount += 1;
    });
}

void ClipboardDatabase::renameItem(const QString& itemID, const std::optional<QString>& title)
{
    const std::optional<QString> newTitle = title ? trimmedOrNothing(*title) : std::nullopt;
    updateItem(*m_dbWriter, itemID, [&](ClipboardItemRecord& item) { item.title = newTitle; });
}

void ClipboardDatabase::assignPinboard(const std::optional<QString>& pinboardID, const QString& itemID)
{
    updateItem(*m_dbWriter, itemID, [&](ClipboardItemRecord& item) {
        item.pinboardID = pinboardID;
        if (pinboardID)
            item.isPinned = true;
    });
}

void ClipboardDatabase::togglePin(const QString& itemID)
{
    updateItem(*m_dbWriter, itemID, [&](ClipboardItemRecord& item) {
        item.isPinned = !item.isPinned;
        if (!item.isPinned)
            item.pinboardID.reset();
    });
}

void ClipboardDatabase::deleteItem(const QString& itemID)
{
    const std::optional<QString> blobKey = m_dbWriter->write([&](SQLite::Database& db) -> std::optional<QString> {
        std::optional<ClipboardItemRecord> item = ClipboardItemTable::fetchByID(db, itemID);
        if (!item)
            return std::nullopt;
        ClipboardItemTable::deleteByID(db, itemID);
        return item->externalBlobKey;
    });
    if (!blobKey)
        return;
    const qint64 stillReferenced = m_dbWriter->read([&](SQLite::Database& db) {
        SQLite::Statement statement(db, StorageSql::countItemsWithBlobKeyIndexed);
        SqlValues::bind(statement, 1, *blobKey);
        statement.executeStep();
        return statement.getColumn(0).getInt64();
    });
    if (stillReferenced == 0)
        m_blobStore.remove(*blobKey);
}

void ClipboardDatabase::clearUnpinnedHistory()
{
    std::vector<std::string> keptKeys = m_dbWriter->write([](SQLite::Database& db) {
        db.exec(StorageSql::deleteUnpinned);
        return referencedBlobKeys(db);
    });
    m_blobStore.garbageCollectKeepingUtf8(std::move(keptKeys));
}

std::optional<StoredPasteboardPayload> ClipboardDatabase::loadPayload(const ClipboardItemRecord& record,
                                                                      PayloadParts parts) const
{
    if (record.inlinePayload)
        return decodePayloadPropertyList(*record.inlinePayload, parts);
    if (record.externalBlobKey)
        return decodePayloadPropertyList(m_blobStore.read(*record.externalBlobKey), parts);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Search

QList<ClipboardItemRecord> ClipboardDatabase::searchItems(const QString& query, std::optional<ClipboardItemKind> kind,
                                                          const std::optional<QString>& pinboardID, bool pinnedOnly,
                                                          const std::optional<QString>& sourceBundleID, qint64 limit)
{
    const SearchQuery search = SearchQuery::build(query, kind, pinboardID, pinnedOnly, sourceBundleID, limit);
    return m_dbWriter->read([&](SQLite::Database& db) {
        // First the row ids of the page, so that no payload or thumbnail is read or sorted
        // for a row that is not returned; then whole rows for just those.
        SQLite::Statement keys(db, search.rowIDSql(accessFor(db, search)));
        SearchQuery::bind(keys, search.rowIDArguments);
        QByteArray rowIDs = "[";
        qsizetype count = 0;
        while (keys.executeStep()) {
            if (count++ > 0)
                rowIDs += ',';
            rowIDs += QByteArray::number(qint64(keys.getColumn(0).getInt64()));
        }
        rowIDs += ']';
        if (count == 0)
            return QList<ClipboardItemRecord>();
        SQLite::Statement rows(db, StorageSql::selectItemsByRowIDs);
        rows.bind(1, rowIDs.constData(), int(rowIDs.size()));
        // One damaged row must not hide the rest of the history.
        return ClipboardItemTable::fetchAll(rows, count, true);
    });
}

SearchQuery::Access ClipboardDatabase::accessFor(SQLite::Database& db, const SearchQuery& search)
{
    if (!search.fullTextMatch && !search.characterPairsMatch)
        return SearchQuery::Access::planner;
    // Walking the list newest first costs about limit × items / matches index steps; starting
    // from the matches costs one row read each, some twenty times a step. Past the square root
    // of a few times the history's size, the walk is the cheaper one (measured at 10,000 and
    // 100,000 items). The rarer of the two indexes decides.
    const qint64 items = countOf(db, StorageSql::largestRowID);
    const qint64 threshold = std::clamp<qint64>(qint64(std::sqrt(8.0 * double(items))), 300, 5'000);
    const auto countUpTo = [&](const char* sql, const QString& match) {
        SQLite::Statement matches(db, sql);
        SqlValues::bind(matches, 1, match);
        SqlValues::bind(matches, 2, threshold);
        matches.executeStep();
        return qint64(matches.getColumn(0).getInt64());
    };
    qint64 fewest = threshold;
    if (search.fullTextMatch)
        fewest = std::min(fewest, countUpTo(StorageSql::countFullTextMatchesUpTo, *search.fullTextMatch));
    if (search.characterPairsMatch && fewest >= threshold)
        fewest = std::min(fewest, countUpTo(StorageSql::countCharacterPairMatchesUpTo, *search.characterPairsMatch));
    return fewest >= threshold ? SearchQuery::Access::newestFirst : SearchQuery::Access::matchesFirst;
}

// ---------------------------------------------------------------------------------------------
// Pinboards, pruning and statistics

QList<PinboardRecord> ClipboardDatabase::fetchPinboards()
{
    return m_dbWriter->read([](SQLite::Database& db) { return PinboardTable::fetchAllInOrder(db); });
}

PinboardRecord ClipboardDatabase::createPinboard(const QString& name, const QString& colorHex)
{
    const QDateTime current = now();
    return m_dbWriter->write([&](SQLite::Database& db) {
        SQLite::Statement next(db, StorageSql::nextSortOrder);
        const bool hasRow = next.executeStep();
        const qint64 sortOrder = hasRow && !next.getColumn(0).isNull() ? next.getColumn(0).getInt64() : 0;
        PinboardRecord pinboard{
            .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
            .name = name,
            .colorHex = colorHex,
            .sortOrder = sortOrder,
            .createdAt = current,
        };
        PinboardTable::insert(db, pinboard);
        return pinboard;
    });
}

void ClipboardDatabase::deletePinboard(const QString& pinboardID)
{
    m_dbWriter->write([&](SQLite::Database& db) { PinboardTable::deleteByID(db, pinboardID); });
}

int ClipboardDatabase::pruneHistory(int maxItems, int retentionDays)
{
    return pruneHistoryReporting(maxItems, retentionDays).deleted;
}

std::optional<ClipboardItemRecord> ClipboardDatabase::fetchItem(const QString& itemID)
{
    return m_dbWriter->read([&](SQLite::Database& db) { return ClipboardItemTable::fetchByID(db, itemID); });
}

QDateTime ClipboardDatabase::pruneCutoff(int retentionDays) const
{
    // Calendar days in the user's zone, so a daylight-saving change does not shift the cut-off.
    // Day arithmetic on the date alone: QDateTime misorders instants thousands of years back.
    const int days = retentionDays >= 2 ? retentionDays : 1;
    const QDateTime local = now().toLocalTime();
    const QDate cutoffDay = local.date().addDays(-qint64(days));
    QDateTime cutoff = StoredDate::distantPast();
    if (cutoffDay.isValid() && cutoffDay > StoredDate::distantPast().date()) {
        const QDateTime candidate(cutoffDay, local.time(), Qt::LocalTime);
        if (candidate.isValid() && candidate > cutoff)
            cutoff = candidate;
    }
    return cutoff;
}

ClipboardDatabase::PruneWork ClipboardDatabase::pruneIn(SQLite::Database& db, const QDateTime& cutoff, int maxItems)
{
    PruneWork result;
    PruneOutcome& pruned = result.pruned;
    // Both rules walk the unpinned items' last-use index: the age rule from the oldest up
    // to the cut-off, the count rule over just the surplus. The outcome is that of deleting
    // every candidate used before the cut-off, then all but the maxItems most recent.
    const CachedStatement byAge(db, StorageSql::pruneByAgeIndexed);
    SqlValues::bind(*byAge, 1, cutoff);
    const Deletion aged = deleteReporting(*byAge);
    pruned.deleted = aged.rows;
    bool deletedBlobRow = aged.hadBlob;
    if (pruned.deleted > 0)
        pruned.deletedUpTo = cutoff;
    if (maxItems > 0) {
        const qint64 surplus = itemCounts(db).unpinned - maxItems;
        if (surplus > 0) {
            // The newest last use among the surplus is the same whichever of equally
            // used items the deletion takes.
            const CachedStatement newest(db, StorageSql::newestLastUseOfOldestUnpinned);
            SqlValues::bind(*newest, 1, surplus);
            if (newest->executeStep() && !newest->getColumn(0).isNull()) {
                const std::optional<QDateTime> upTo = StoredDate::fromText(newest->getColumn(0).getString());
                if (upTo && (!pruned.deletedUpTo || *upTo > *pruned.deletedUpTo))
                    pruned.deletedUpTo = upTo;
                else if (!upTo)
                    pruned.deletedUpTo = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
            }
            const CachedStatement oldest(db, StorageSql::pruneOldestUnpinned);
            SqlValues::bind(*oldest, 1, surplus);
            const Deletion surplusRows = deleteReporting(*oldest);
            pruned.deleted += surplusRows.rows;
            deletedBlobRow = deletedBlobRow || surplusRows.hadBlob;
        }
    }
    if (pruned.deleted == 0)
        pruned.deletedUpTo.reset();
    // The folder is listed only when a deleted row may have left a file behind; a pruning of
    // inline rows alone, the usual one after a text copy, leaves the folder alone.
    if (deletedBlobRow)
        result.keptKeys = referencedBlobKeys(db);
    return result;
}

ClipboardDatabase::PruneOutcome ClipboardDatabase::pruneHistoryReporting(int maxItems, int retentionDays)
{
    try {
        return pruneOnce(maxItems, retentionDays);
    } catch (const DatabaseError& error) {
        if (!repairAfterFailedPrune(PruneFailure{error.what(), error.code()}))
            throw;
    }
    return pruneOnce(maxItems, retentionDays);
}

ClipboardDatabase::PruneOutcome ClipboardDatabase::pruneOnce(int maxItems, int retentionDays)
{
    const QDateTime cutoff = pruneCutoff(retentionDays);
    PruneWork outcome = m_dbWriter->write([&](SQLite::Database& db) { return pruneIn(db, cutoff, maxItems); });
    if (outcome.keptKeys)
        m_blobStore.garbageCollectKeepingUtf8(std::move(*outcome.keptKeys));
    return outcome.pruned;
}

StorageStats ClipboardDatabase::fetchStorageStats()
{
    StorageStats stats = m_dbWriter->read([](SQLite::Database& db) {
        const ItemCounts counts = itemCounts(db);
        return StorageStats{.totalItems = counts.total, .pinnedItems = counts.pinned};
    });
    if (m_databaseFileURL) {
        stats.sqliteFileBytes = fileSize(*m_databaseFileURL) + fileSize(*m_databaseFileURL + QStringLiteral("-wal"))
            + fileSize(*m_databaseFileURL + QStringLiteral("-shm"));
    }
    stats.externalBlobBytes = m_blobStore.totalDiskUsageBytes();
    return stats;
}

}  // namespace tessarine
