#include "core/storage/PinboardTable.h"

#include "core/Logging.h"
#include "core/storage/StorageError.h"

#include "core/storage/SqlValues.h"
#include "core/storage/StorageSql.h"

namespace tessarine {

QList<PinboardRecord> PinboardTable::fetchAll(SQLite::Statement& statement, bool skipUnreadable)
{
    QList<PinboardRecord> records;
    int id = -1, name = -1, colorHex = -1, sortOrder = -1, createdAt = -1;
    bool located = false;
    while (statement.executeStep()) {
        if (!located) {
            id = SqlValues::columnIndex(statement, "id");
            name = SqlValues::columnIndex(statement, "name");
            colorHex = SqlValues::columnIndex(statement, "colorHex");
            sortOrder = SqlValues::columnIndex(statement, "sortOrder");
            createdAt = SqlValues::columnIndex(statement, "createdAt");
            located = true;
        }
        try {
            records.append(PinboardRecord{
                .id = SqlValues::text(statement.getColumn(id), "id"),
                .name = SqlValues::text(statement.getColumn(name), "name"),
                .colorHex = SqlValues::text(statement.getColumn(colorHex), "colorHex"),
                .sortOrder = SqlValues::integer(statement.getColumn(sortOrder), "sortOrder"),
                .createdAt = SqlValues::date(statement.getColumn(createdAt), "createdAt"),
            });
        } catch (const DecodingError& error) {
            if (!skipUnreadable)
                throw;
            qCWarning(tessarineStore, "Skipped a pinboard row: %s", error.what());
        }
    }
    return records;
}

QList<PinboardRecord> PinboardTable::fetchAllInOrder(SQLite::Database& db)
{
    SQLite::Statement statement(db, StorageSql::selectPinboardsInOrder);
    return fetchAll(statement, true);
}

std::optional<PinboardRecord> PinboardTable::fetchByID(SQLite::Database& db, const QString& id)
{
    SQLite::Statement statement(db, StorageSql::selectPinboardByID);
    SqlValues::bind(statement, 1, id);
    QList<PinboardRecord> rows = fetchAll(statement, false);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void PinboardTable::insert(SQLite::Database& db, const PinboardRecord& record)
{
    SQLite::Statement statement(db, StorageSql::insertPinboard);
    SqlValues::bind(statement, 1, record.id);
    SqlValues::bind(statement, 2, record.name);
    SqlValues::bind(statement, 3, record.colorHex);
    SqlValues::bind(statement, 4, record.sortOrder);
    SqlValues::bind(statement, 5, record.createdAt);
    statement.exec();
}

bool PinboardTable::deleteByID(SQLite::Database& db, const QString& id)
{
    SQLite::Statement statement(db, StorageSql::deletePinboardByID);
    SqlValues::bind(statement, 1, id);
    return statement.exec() > 0;
}

PinboardRecord PinboardTable::credentialsPinboard(const QDateTime& createdAt)
{
    return PinboardRecord{
        .id = PinboardRecord::credentialsPinboardID,
        .name = QStringLiteral("账号密码"),
        .colorHex = QStringLiteral("#FF375F"),
        .sortOrder = -1,
        .createdAt = createdAt,
    };
}

void PinboardTable::ensureCredentialsPinboard(SQLite::Database& db, const QDateTime& now)
{
    if (!fetchByID(db, PinboardRecord::credentialsPinboardID))
        insert(db, credentialsPinboard(now));
}

}  // namespace tessarine
