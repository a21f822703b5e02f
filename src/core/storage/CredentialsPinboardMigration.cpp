#include "core/storage/CredentialsPinboardMigration.h"

#include "core/capture/CredentialDetector.h"
#include "core/models/ClipboardModels.h"
#include "core/storage/ClipboardItemTable.h"
#include "core/storage/PinboardTable.h"

#include <SQLiteCpp/Statement.h>

#include <QDateTime>

namespace tessarine {

namespace {

constexpr const char* selectItemsWithoutPinboard = "SELECT * FROM clipboard_items WHERE pinboardID IS NULL";

bool holdsText(ClipboardItemKind kind)
{
    return kind == ClipboardItemKind::text || kind == ClipboardItemKind::code || kind == ClipboardItemKind::link;
}

}  // namespace

void CredentialsPinboardMigration::run(SQLite::Database& db)
{
    PinboardTable::ensureCredentialsPinboard(db, QDateTime::currentDateTimeUtc());

    SQLite::Statement select(db, selectItemsWithoutPinboard);
    // Items the user filed elsewhere are never examined.
    const QList<ClipboardItemRecord> unfiled = ClipboardItemTable::fetchAll(select);
    for (ClipboardItemRecord item : unfiled) {
        if (!holdsText(item.kind))
            continue;
        // Only the stored preview and the source are known here; no pasteboard types.
        if (!CredentialDetector::isCredential(item.textPreview, {}, item.sourceBundleID))
            continue;
        item.pinboardID = PinboardRecord::credentialsPinboardID;
        item.isPinned = true;
        item.isSensitive = true;
        ClipboardItemTable::update(db, item);
    }
}

}  // namespace tessarine
