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

    /// "v4_item_counts": a one-row table of the total, unpinned and pinned item counts,
    /// filled from the rows and kept equal to them by triggers on the items table.
    static void itemCounts(SQLite::Database& db);

    /// "v5_character_pairs": the index of characters and character pairs of the searched
    /// columns, built from the rows and kept by triggers on the items table.
    static void characterPairs(SQLite::Database& db);

    /// "v6_full_text_on_text_changes": the full-text table's update trigger fires only when a
    /// searched column changes.
    static void fullTextOnTextChanges(SQLite::Database& db);

    /// "v7_index_stamp": the sum of the items' row ids beside the item counts, kept by the same
    /// triggers, so that start-up can tell whether the search indexes still match the rows.
    static void indexStamp(SQLite::Database& db);

    /// "v8_id_last_use_index": an index of the items' ids with their last use, from which a
    /// search sorts the matches of a rare word without reading their wide rows.
    static void idLastUseIndex(SQLite::Database& db);
};

}  // namespace tessarine
