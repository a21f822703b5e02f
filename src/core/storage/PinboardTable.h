#pragma once

#include "core/models/ClipboardModels.h"

#include <QList>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>

namespace tessarine {

/// Rows of "pinboards" as PinboardRecords; decoding as for the item table.
/// Every call runs on the connection of the caller's transaction.
class PinboardTable final {
public:
    PinboardTable() = delete;

    /// Decodes every row; with `skipUnreadable` a row that does not decode is logged and left out.
    static QList<PinboardRecord> fetchAll(SQLite::Statement& statement, bool skipUnreadable);
    /// Ordered by sortOrder, then createdAt; unreadable rows are left out.
    static QList<PinboardRecord> fetchAllInOrder(SQLite::Database& db);
    static std::optional<PinboardRecord> fetchByID(SQLite::Database& db, const QString& id);
    static void insert(SQLite::Database& db, const PinboardRecord& record);
    /// Returns false when no row has that id.
    static bool deleteByID(SQLite::Database& db, const QString& id);

    /// The built-in "账号密码" pinboard as it is created when missing.
    static PinboardRecord credentialsPinboard(const QDateTime& createdAt);
    /// Inserts the built-in credentials pinboard unless a row with its id exists;
    /// an existing row stays as it is.
    static void ensureCredentialsPinboard(SQLite::Database& db, const QDateTime& now);
};

}  // namespace tessarine
