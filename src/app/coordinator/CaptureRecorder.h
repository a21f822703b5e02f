#pragma once

#include "core/models/AppSettings.h"
#include "core/models/ClipboardModels.h"
#include "core/storage/StorageError.h"
#include "core/storage/UpsertResult.h"

#include <QString>

#include <optional>

namespace tessarine {

class ClipboardDatabase;

/// What came of recording one capture.
struct CaptureRecord {
    /// The stored item; none when the history store refused the capture.
    std::optional<UpsertResult> stored;
    /// The store's error text when it refused.
    QString error;
    /// What kind of failure the refusal was.
    StorageFailureKind failureKind = StorageFailureKind::other;
    /// How many items the pruning after the capture deleted; none when it failed.
    std::optional<int> pruned;
    /// No item the pruning deleted was used later than this; none when it deleted nothing
    /// or failed.
    std::optional<QDateTime> prunedUpTo;
};

/// Writes captures into the history: the item, the pruning that follows every capture
/// and the text recognised in an image later. Any thread: the history serialises its writes.
class CaptureRecorder final {
public:
    explicit CaptureRecorder(ClipboardDatabase& database);

    CaptureRecorder(const CaptureRecorder&) = delete;
    CaptureRecorder& operator=(const CaptureRecorder&) = delete;

    /// Stores the package, then prunes to the settings' count and age limits (new or
    /// repeated item alike; a failed prune is ignored).
    CaptureRecord record(const ExtractedClipboardPackage& package, const AppSettings& settings);
    /// Deletes what the settings' count and age limits leave out; how many it deleted, none
    /// when the store refused.
    std::optional<int> prune(const AppSettings& settings);
    /// Whether an image just stored still wants its text recognised: recognition is
    /// on, the package carries the raw image and the item has no text yet.
    static bool wantsTextRecognition(const ExtractedClipboardPackage& package, const ClipboardItemRecord& stored,
                                     const AppSettings& settings);
    /// Stores recognised text for the item; false when the store refused.
    bool storeRecognizedText(const QString& itemID, const QString& text);

private:
    ClipboardDatabase& m_database;
};

}  // namespace tessarine
