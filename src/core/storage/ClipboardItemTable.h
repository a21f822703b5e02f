#pragma once

#include "core/models/ClipboardModels.h"

#include <QList>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>

namespace tessarine {

/// Rows of "clipboard_items" as ClipboardItemRecords. Columns are found by name (the field
/// names); a missing column, a NULL in a required one, an unreadable date or an unknown kind
/// raise DecodingError.
/// Every call runs on the connection of the caller's transaction.
class ClipboardItemTable final {
public:
    ClipboardItemTable() = delete;

    /// Steps the statement to its end and decodes every row; `expectedRows` sizes the list.
    /// With `skipUnreadable` a row that does not decode is logged and left out (a missing
    /// column still throws).
    static QList<ClipboardItemRecord> fetchAll(SQLite::Statement& statement, qsizetype expectedRows = 0,
                                               bool skipUnreadable = false);
    static std::optional<ClipboardItemRecord> fetchByID(SQLite::Database& db, const QString& id);
    static std::optional<ClipboardItemRecord> fetchByChecksum(SQLite::Database& db, const QString& checksum);

    /// Inserts all 25 columns.
    static void insert(SQLite::Database& db, const ClipboardItemRecord& record);
    /// Writes every column back by id with UPDATE (never a replace, so the full-text triggers
    /// see a plain update). Returns false when no row has that id.
    static bool update(SQLite::Database& db, const ClipboardItemRecord& record);
    /// Returns false when no row has that id.
    static bool deleteByID(SQLite::Database& db, const QString& id);
};

}  // namespace tessarine
