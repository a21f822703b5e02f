#include "core/storage/SearchIndexes.h"

#include "core/storage/StorageSql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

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
    // One snapshot for the three: a copy committed between two of them would look like
    // indexes out of step and cost a rebuild of both.
    std::optional<SQLite::Transaction> snapshot;
    if (sqlite3_get_autocommit(db.getHandle()) != 0)
        snapshot.emplace(db, SQLite::TransactionBehavior::DEFERRED);
    const std::optional<Stamp> rows = stamp(db, StorageSql::selectRowStamp);
    const bool match =
        rows && stamp(db, StorageSql::selectFullTextStamp) == rows && stamp(db, StorageSql::selectIndexStamp) == rows;
    if (snapshot)
        snapshot->commit();
    return match;
}

bool SearchIndexes::fullTextIndexIsSound(SQLite::Database& db)
{
    try {
        db.exec(StorageSql::checkFullText);
        return true;
    } catch (const SQLite::Exception& error) {
        // Only damage found says the index is unsound; an interrupted check says nothing.
        if ((error.getErrorCode() & 0xff) == SQLITE_CORRUPT)
            return false;
        throw;
    }
}

void SearchIndexes::rebuild(SQLite::Database& db)
{
    db.exec(StorageSql::rebuildFullText);
    db.exec(StorageSql::rebuildCharacterPairs);
    db.exec(StorageSql::recountItems);
}

}  // namespace tessarine
