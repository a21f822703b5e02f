#pragma once

#include "core/storage/DatabaseMigrator.h"

#include <SQLiteCpp/Database.h>

#include <vector>

namespace tessarine {

/// The schema steps of the history database.
class HistoryMigrations final {
public:
    HistoryMigrations() = delete;

    /// Every migration, in the order it runs.
    static std::vector<Migration> all();

    /// "v1_initial_schema": tables, indexes, the full-text table with its triggers and the
    /// three seed pinboards.
    static void initialSchema(SQLite::Database& db);

    /// "v3_access_indexes": partial indexes of the unpinned and the pinned items by last use,
    /// kind with last use, and the blob keys; the table itself is unchanged.
    static void accessIndexes(SQLite::Database& db);
};

} // namespace tessarine
