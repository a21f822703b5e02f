#include "core/storage/SearchIndexes.h"

#include "core/storage/StorageSql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <utility>

namespace tessarine {

namespace {

// A count and a sum of row ids; none when the statement gives no row or a NULL sum.
using Stamp = std::pair<long long, long long>;

std::optional<Stamp> stamp(SQLite::Database& db, const char* sql)
{
    SQLite::Statement statement(db, sql);
    if (!statement.executeStep() || statement.getColumn(0).isNull() || statement.getColumn(1).isNull())
        return std::nullopt;
    return Stamp{statement.getColumn(0).getInt64(), statement.getColumn(1).getInt64()};
}

}  // namespace

bool SearchIndexes::matchItems(SQLite::Database& db)
{
    const std::optional<Stamp> rows = stamp(db, StorageSql::selectRowStamp);
    return rows && stamp(db, StorageSql::selectFullTextStamp) == rows
        && stamp(db, StorageSql::selectIndexStamp) == rows;
}

void SearchIndexes::rebuild(SQLite::Database& db)
{
    db.exec(StorageSql::rebuildFullText);
    db.exec(StorageSql::rebuildCharacterPairs);
    db.exec(StorageSql::recountItems);
}

}  // namespace tessarine
