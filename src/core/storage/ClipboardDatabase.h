#pragma once

#include "core/models/ClipboardModels.h"
#include "core/storage/PayloadPropertyList.h"
#include "core/storage/SearchQuery.h"
#include "core/storage/StorageStats.h"
#include "core/storage/UpsertResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace tessarine {

class BlobStore;
class DatabasePool;
class HistoryFileCheck;

/// How an existing history file is checked when it is opened.
struct DatabaseFileChecks {
    /// A file up to this size is read whole by SQLite's check before the store's constructor
    /// returns. A larger one that needs no migration is checked after it, in the background,
    /// and writes wait until that check has passed.
    qint64 wholeFileInForegroundUpTo = 16 * 1024 * 1024;
    /// Told, on a thread of the store, when the background check refused the file. Every
    /// write then throws IncompatibleDatabaseError, and the file stays as it was found.
    std::function<void(const QString& reason)> onRefused;
    /// Told, on the thread that let them go, when writes that were held are released or
    /// refused; a caller that kept a write back while writesHeld() can make it then.
    std::function<void()> onWritesSettled;
};

/// The history store: items and pinboards in one SQLite database with a trigram full-text
/// index, large payloads in the shared BlobStore. Every operation is synchronous and throws
/// StorageError (or a subclass) on failure.
class ClipboardDatabase final {
public:
    using DateProvider = std::function<QDateTime()>;

    using FileChecks = DatabaseFileChecks;

    /// Opens or creates the database (its folder gets mode 0700) and migrates its schema.
    /// Without a path the database lives privately in memory. The blob store must outlive
    /// the database. `now` stands in for the current date (tests); empty means the system clock.
    /// Throws IncompatibleDatabaseError for a file that is no database of ours, is damaged, or
    /// was written by a newer version (left untouched), FileSystemError for the folder,
    /// DatabaseError or MigrationError otherwise. In the background it then compares the
    /// search indexes with the items and rebuilds them when they differ.
    ClipboardDatabase(const std::optional<QString>& databaseFileURL, BlobStore& blobStore, DateProvider now = {},
                      FileChecks checks = {});
    ~ClipboardDatabase();

    ClipboardDatabase(const ClipboardDatabase&) = delete;
    ClipboardDatabase& operator=(const ClipboardDatabase&) = delete;

    DatabasePool& dbWriter() const { return *m_dbWriter; }
    BlobStore& blobStore() const { return m_blobStore; }
    const std::optional<QString>& databaseFileURL() const { return m_databaseFileURL; }
    /// Blocks until the background checks of the file and of its search indexes have ended.
    void waitForFileChecks();
    /// Whether a write made now would wait (for the background check of the whole file).
    bool writesHeld() const;

    // Capture and single items.

    /// Stores a capture, de-duplicated by checksum: a new checksum inserts the record; a known
    /// one refreshes the stored row (last use, use count, missing source, pinboard when it had
    /// none, sensitive flag). A large payload is written to the blob store first.
    UpsertResult upsertCapturedPackage(const ExtractedClipboardPackage& package);
    /// Stores recognised text (trimmed); white space alone writes nothing.
    void updateOCRText(const QString& text, const QString& itemID);
    /// Moves the item to the top of the history and counts the use.
    void markItemUsed(const QString& itemID);
    /// Sets the trimmed title, or clears it when none or only white space is given.
    void renameItem(const QString& itemID, const std::optional<QString>& title);
    /// Files the item (and pins it), or takes it off its pinboard keeping its pin.
    void assignPinboard(const std::optional<QString>& pinboardID, const QString& itemID);
    /// Inverts the pin; unpinning also takes the item off its pinboard.
    void togglePin(const QString& itemID);
    /// Deletes the row, and its blob file when no other row refers to the key.
    void deleteItem(const QString& itemID);
    /// Deletes every item that is neither pinned nor on a pinboard, then collects blob files.
    void clearUnpinnedHistory();
    /// The item's full pasteboard contents, from the row or its blob file; no value when it has
    /// neither; of its `parts`, the others left empty. Throws FileSystemError for a missing
    /// blob, DecodingError for unreadable bytes.
    std::optional<StoredPasteboardPayload> loadPayload(const ClipboardItemRecord& record,
                                                       PayloadParts parts = PayloadParts::all) const;

    // Search.

    /// The history list: newest use first, at most `limit` rows.
    QList<ClipboardItemRecord> searchItems(const QString& query, std::optional<ClipboardItemKind> kind,
                                           const std::optional<QString>& pinboardID, bool pinnedOnly,
                                           const std::optional<QString>& sourceBundleID, qint64 limit);

    // Pinboards, pruning and statistics.

    /// By sort order, then creation date.
    QList<PinboardRecord> fetchPinboards();
    PinboardRecord createPinboard(const QString& name, const QString& colorHex);
    /// Its items keep their pin and lose the pinboard.
    void deletePinboard(const QString& pinboardID);
    /// Deletes unpinned items older than the retention days (at least one day), then all but the
    /// maxItems most recently used (no count limit when maxItems <= 0); returns how many. A
    /// pruning that fails on a damaged index is reported, the indexes are rebuilt and it runs
    /// once more.
    int pruneHistory(int maxItems, int retentionDays);
    /// What a pruning did.
    struct PruneOutcome {
        int deleted = 0;
        /// No deleted item was used later than this; none when nothing was deleted.
        std::optional<QDateTime> deletedUpTo;
        bool operator==(const PruneOutcome&) const = default;
    };
    /// The same pruning, also telling how recent the deleted items were, so that a list of
    /// newer items is known to be untouched.
    PruneOutcome pruneHistoryReporting(int maxItems, int retentionDays);
    /// What a capture stored and what the pruning after it did.
    struct CaptureOutcome {
        UpsertResult stored;
        /// None when the pruning failed; it was undone and the item stays stored. A failure on a
        /// damaged index is reported and the indexes rebuilt before the pruning runs once more.
        std::optional<PruneOutcome> pruned;
    };
    /// upsertCapturedPackage() and then pruneHistoryReporting(), written to the file together.
    /// Throws as upsertCapturedPackage() does; a failing pruning alone throws nothing.
    CaptureOutcome upsertCapturedPackageAndPrune(const ExtractedClipboardPackage& package, int maxItems,
                                                 int retentionDays);
    /// The stored item with this identifier; none when there is none.
    std::optional<ClipboardItemRecord> fetchItem(const QString& itemID);
    StorageStats fetchStorageStats();

private:
    struct PruneWork {
        PruneOutcome pruned;
        /// The blob keys rows still refer to, read only when a deleted row referred to one:
        /// then the blob folder is collected.
        std::optional<std::vector<std::string>> keptKeys;
    };
    struct PruneFailure {
        std::string message;
        /// The SQLite error code; 0 for another failure.
        int code = 0;
    };
    QDateTime now() const;
    PruneOutcome pruneOnce(int maxItems, int retentionDays);
    /// Reports the first failed pruning; after damage to an index, rebuilds the indexes (once
    /// per opening). True when they were rebuilt, so that the pruning may run again.
    bool repairAfterFailedPrune(const PruneFailure& failure);
    /// Items used before this go by the age rule.
    QDateTime pruneCutoff(int retentionDays) const;
    static UpsertResult upsertIn(SQLite::Database& db, const ClipboardItemRecord& captured, const QDateTime& current);
    static PruneWork pruneIn(SQLite::Database& db, const QDateTime& cutoff, int maxItems);
    static SearchQuery::Access accessFor(SQLite::Database& db, const SearchQuery& search);

    std::optional<QString> m_databaseFileURL;
    BlobStore& m_blobStore;
    DateProvider m_now;
    std::unique_ptr<DatabasePool> m_dbWriter;
    // After the pool: it ends before the pool closes.
    std::unique_ptr<HistoryFileCheck> m_fileCheck;
    std::atomic<bool> m_pruneFailureReported{false};
    std::atomic<bool> m_indexRepairTried{false};
};

}  // namespace tessarine
