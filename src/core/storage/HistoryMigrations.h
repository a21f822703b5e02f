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
};

} // namespace tessarine
