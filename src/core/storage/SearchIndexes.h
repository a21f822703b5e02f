#pragma once

namespace SQLite {
class Database;
}

namespace tessarine {

/// The two search indexes over the items table: the trigram full-text table and the
/// character-pair table behind short words. Both name items by row id and are kept by
/// triggers; rows renumbered behind the triggers' back (a dump and restore, a VACUUM) leave
/// them pointing at other items.
class SearchIndexes final {
public:
    SearchIndexes() = delete;

    /// Whether both indexes still describe the items table: the trigram table's own list of
    /// row ids, and the row-id sum that the item triggers keep beside the pair table, each
    /// against the rows. Reads only the row ids, through the smallest index.
    static bool matchItems(SQLite::Database& db);

    /// Whether the trigram table passes its own integrity check, which reads every block of
    /// the index against the items: damage there passes SQLite's check of the file. False
    /// only when the check finds damage; other errors are thrown. It writes nothing but
    /// needs the writer's transaction (SQLite runs it as a write).
    static bool fullTextIndexIsSound(SQLite::Database& db);

    /// Rebuilds both indexes from the items table and records the rows they now describe.
    /// Runs in the caller's write transaction; the connection needs the pair tokenizer.
    static void rebuild(SQLite::Database& db);
};

}  // namespace tessarine
