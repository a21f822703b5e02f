#include "app/coordinator/CaptureRecorder.h"

#include "core/Logging.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/StorageError.h"

#include <algorithm>
#include <climits>

namespace tessarine {

namespace {

int clampedToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

}  // namespace

CaptureRecorder::CaptureRecorder(ClipboardDatabase& database) : m_database(database) {}

CaptureRecord CaptureRecorder::record(const ExtractedClipboardPackage& package, const AppSettings& settings)
{
    CaptureRecord record;
    try {
        // The pruning that follows every capture is written with it: one write to the file.
        ClipboardDatabase::CaptureOutcome outcome = m_database.upsertCapturedPackageAndPrune(
            package, clampedToInt(settings.maxHistoryCount), clampedToInt(settings.retentionDays));
        record.stored = std::move(outcome.stored);
        if (outcome.pruned) {
            record.pruned = outcome.pruned->deleted;
            record.prunedUpTo = outcome.pruned->deletedUpTo;
        }
    } catch (const StorageError& error) {
        record.error = QString::fromUtf8(error.what());
        record.failureKind = storageFailureKind(error);
    }
    return record;
}

std::optional<int> CaptureRecorder::prune(const AppSettings& settings)
{
    try {
        return m_database.pruneHistory(clampedToInt(settings.maxHistoryCount), clampedToInt(settings.retentionDays));
    } catch (const StorageError& error) {
        qCDebug(tessarineStore, "Pruning the history failed, ignored: %s", error.what());
        return std::nullopt;
    }
}

bool CaptureRecorder::wantsTextRecognition(const ExtractedClipboardPackage& package, const ClipboardItemRecord& stored,
                                           const AppSettings& settings)
{
    return settings.enableImageOCR && package.rawImageDataForOCR && !stored.ocrText;
}

bool CaptureRecorder::storeRecognizedText(const QString& itemID, const QString& text)
{
    try {
        m_database.updateOCRText(text, itemID);
        return true;
    } catch (const StorageError& error) {
        qCDebug(tessarineStore, "Storing recognised text failed, ignored: %s", error.what());
        return false;
    }
}

}  // namespace tessarine
