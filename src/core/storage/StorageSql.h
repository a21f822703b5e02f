#pragma once

namespace tessarine {

/// Every SQL text of the history store, in one place.
struct StorageSql final {
    StorageSql() = delete;

    // Schema.
    static constexpr const char* createPinboards = R"sql(CREATE TABLE pinboards (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    colorHex TEXT NOT NULL,
    sortOrder INTEGER NOT NULL DEFAULT 0,
    createdAt DATETIME NOT NULL
))sql";

    static constexpr const char* createClipboardItems = R"sql(CREATE TABLE clipboard_items (
    id TEXT PRIMARY KEY,
    checksum TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL,
    title TEXT,
    textPreview TEXT NOT NULL,
    ocrText TEXT,
    urlString TEXT,
    colorHex TEXT,
    filePathsJSON TEXT,
    imageWidth INTEGER,
    imageHeight INTEGER,
    characterCount INTEGER NOT NULL DEFAULT 0,
    lineCount INTEGER NOT NULL DEFAULT 0,
    byteCount INTEGER NOT NULL DEFAULT 0,
    sourceBundleID TEXT,
    sourceAppName TEXT,
    pinboardID TEXT REFERENCES pinboards(id) ON DELETE SET NULL,
    isPinned BOOLEAN NOT NULL DEFAULT 0,
    inlinePayload BLOB,
    externalBlobKey TEXT,
    thumbnailPNG BLOB,
    isSensitive BOOLEAN NOT NULL DEFAULT 0,
    createdAt DATETIME NOT NULL,
    lastUsedAt DATETIME NOT NULL,
    useCount INTEGER NOT NULL DEFAULT 0
))sql";

    static constexpr const char* createIndexes[] = {
        "CREATE INDEX idx_items_last_used ON clipboard_items(lastUsedAt)",
        "CREATE INDEX idx_items_kind ON clipboard_items(kind)",
        "CREATE INDEX idx_items_pinboard ON clipboard_items(pinboardID)",
        "CREATE INDEX idx_items_source_app ON clipboard_items(sourceBundleID)",
    };

    static constexpr const char* createFullText = R"sql(CREATE VIRTUAL TABLE clipboard_items_fts USING fts5(
    title,
    textPreview,
    ocrText,
    urlString,
    sourceAppName,
    content='clipboard_items',
    content_rowid='rowid',
    tokenize='trigram'
);

CREATE TRIGGER clipboard_items_ai AFTER INSERT ON clipboard_items BEGIN
    INSERT INTO clipboard_items_fts(rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES (new.rowid, coalesce(new.title, ''), new.textPreview, coalesce(new.ocrText, ''), coalesce(new.urlString, ''), coalesce(new.sourceAppName, ''));
END;

CREATE TRIGGER clipboard_items_ad AFTER DELETE ON clipboard_items BEGIN
    INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES ('delete', old.rowid, coalesce(old.title, ''), old.textPreview, coalesce(old.ocrText, ''), coalesce(old.urlString, ''), coalesce(old.sourceAppName, ''));
END;

CREATE TRIGGER clipboard_items_au AFTER UPDATE ON clipboard_items BEGIN
    INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES ('delete', old.rowid, coalesce(old.title, ''), old.textPreview, coalesce(old.ocrText, ''), coalesce(old.urlString, ''), coalesce(old.sourceAppName, ''));
    INSERT INTO clipboard_items_fts(rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES (new.rowid, coalesce(new.title, ''), new.textPreview, coalesce(new.ocrText, ''), coalesce(new.urlString, ''), coalesce(new.sourceAppName, ''));
END;
)sql";

    // Indexes added after the first schema, so that pruning, statistics and the list touch
    // only the rows they need.
    static constexpr const char* createAccessIndexes[] = {
        "CREATE INDEX idx_items_unpinned_last_used ON clipboard_items(lastUsedAt)\n"
        "WHERE isPinned = 0 AND pinboardID IS NULL",
        "CREATE INDEX idx_items_pinned_last_used ON clipboard_items(lastUsedAt)\n"
        "WHERE isPinned = 1 OR pinboardID IS NOT NULL",
        "CREATE INDEX idx_items_kind_last_used ON clipboard_items(kind, lastUsedAt)",
        "CREATE INDEX idx_items_blob_key ON clipboard_items(externalBlobKey)\n"
        "WHERE externalBlobKey IS NOT NULL",
    };

    // The items' last use by their id, so that sorting the matches of a rare word reads its
    // key from this index instead of from the end of each row, past the payload and thumbnail.
    static constexpr const char* createIDLastUseIndex =
        "CREATE INDEX idx_items_id_last_used ON clipboard_items(id, lastUsedAt)";

    // Item counts kept by triggers, so that pruning and statistics need not count the rows.
    // The conditions are those of the partial indexes and of countUnpinnedItems and
    // countPinnedItems, so the counts always equal a recount.
    static constexpr const char* createItemCounts = R"sql(CREATE TABLE clipboard_item_counts (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    totalItems INTEGER NOT NULL,
    unpinnedItems INTEGER NOT NULL,
    pinnedItems INTEGER NOT NULL
);

INSERT INTO clipboard_item_counts (id, totalItems, unpinnedItems, pinnedItems)
SELECT 1, COUNT(*),
       coalesce(SUM(isPinned = 0 AND pinboardID IS NULL), 0),
       coalesce(SUM(isPinned = 1 OR pinboardID IS NOT NULL), 0)
FROM clipboard_items;

CREATE TRIGGER clipboard_item_counts_ai AFTER INSERT ON clipboard_items BEGIN
    UPDATE clipboard_item_counts SET
        totalItems = totalItems + 1,
        unpinnedItems = unpinnedItems + (new.isPinned = 0 AND new.pinboardID IS NULL),
        pinnedItems = pinnedItems + (new.isPinned = 1 OR new.pinboardID IS NOT NULL)
    WHERE id = 1;
END;

CREATE TRIGGER clipboard_item_counts_ad AFTER DELETE ON clipboard_items BEGIN
    UPDATE clipboard_item_counts SET
        totalItems = totalItems - 1,
        unpinnedItems = unpinnedItems - (old.isPinned = 0 AND old.pinboardID IS NULL),
        pinnedItems = pinnedItems - (old.isPinned = 1 OR old.pinboardID IS NOT NULL)
    WHERE id = 1;
END;

CREATE TRIGGER clipboard_item_counts_au AFTER UPDATE OF isPinned, pinboardID ON clipboard_items
WHEN old.isPinned IS NOT new.isPinned OR old.pinboardID IS NOT new.pinboardID BEGIN
    UPDATE clipboard_item_counts SET
        unpinnedItems = unpinnedItems + (new.isPinned = 0 AND new.pinboardID IS NULL)
                                      - (old.isPinned = 0 AND old.pinboardID IS NULL),
        pinnedItems = pinnedItems + (new.isPinned = 1 OR new.pinboardID IS NOT NULL)
                                  - (old.isPinned = 1 OR old.pinboardID IS NOT NULL)
    WHERE id = 1;
END;
)sql";
    // The index of characters and pairs of neighbouring characters behind short words. Only
    // changes of the searched columns touch it; it keeps no column sizes, as nothing ranks by
    // it.
    static constexpr const char* createCharacterPairs = R"sql(CREATE VIRTUAL TABLE clipboard_items_pairs USING fts5(
    title,
    textPreview,
    ocrText,
    urlString,
    sourceAppName,
    content='clipboard_items',
    content_rowid='rowid',
    tokenize='tessarine_pairs',
    detail='none',
    columnsize=0
);

CREATE TRIGGER clipboard_items_pairs_ai AFTER INSERT ON clipboard_items BEGIN
    INSERT INTO clipboard_items_pairs(rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES (new.rowid, new.title, new.textPreview, new.ocrText, new.urlString, new.sourceAppName);
END;

CREATE TRIGGER clipboard_items_pairs_ad AFTER DELETE ON clipboard_items BEGIN
    INSERT INTO clipboard_items_pairs(clipboard_items_pairs, rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES ('delete', old.rowid, old.title, old.textPreview, old.ocrText, old.urlString, old.sourceAppName);
END;

CREATE TRIGGER clipboard_items_pairs_au
AFTER UPDATE OF title, textPreview, ocrText, urlString, sourceAppName ON clipboard_items
WHEN old.title IS NOT new.title OR old.textPreview IS NOT new.textPreview OR old.ocrText IS NOT new.ocrText
    OR old.urlString IS NOT new.urlString OR old.sourceAppName IS NOT new.sourceAppName BEGIN
    INSERT INTO clipboard_items_pairs(clipboard_items_pairs, rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES ('delete', old.rowid, old.title, old.textPreview, old.ocrText, old.urlString, old.sourceAppName);
    INSERT INTO clipboard_items_pairs(rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES (new.rowid, new.title, new.textPreview, new.ocrText, new.urlString, new.sourceAppName);
END;

INSERT INTO clipboard_items_pairs(clipboard_items_pairs) VALUES ('rebuild');
)sql";

    // The full-text table's update trigger again, firing only when a searched column changes:
    // a paste or a pin, which change only dates, counts and flags, no longer re-indexes the
    // item's whole text.
    static constexpr const char* narrowFullTextUpdateTrigger = R"sql(DROP TRIGGER clipboard_items_au;

CREATE TRIGGER clipboard_items_au
AFTER UPDATE OF title, textPreview, ocrText, urlString, sourceAppName ON clipboard_items
WHEN old.title IS NOT new.title OR old.textPreview IS NOT new.textPreview OR old.ocrText IS NOT new.ocrText
    OR old.urlString IS NOT new.urlString OR old.sourceAppName IS NOT new.sourceAppName BEGIN
    INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES ('delete', old.rowid, coalesce(old.title, ''), old.textPreview, coalesce(old.ocrText, ''), coalesce(old.urlString, ''), coalesce(old.sourceAppName, ''));
    INSERT INTO clipboard_items_fts(rowid, title, textPreview, ocrText, urlString, sourceAppName)
    VALUES (new.rowid, coalesce(new.title, ''), new.textPreview, coalesce(new.ocrText, ''), coalesce(new.urlString, ''), coalesce(new.sourceAppName, ''));
END;
)sql";

    // The rows as the item triggers last saw them, kept beside the counts: the sum of their row
    // ids. The search indexes are kept by the same triggers, so a file whose rows were
    // renumbered behind their back (a dump and restore, a VACUUM) shows as a sum that no longer
    // matches. Unknown (NULL) until the indexes were first checked against the rows.
    static constexpr const char* createIndexStamp =
        R"sql(ALTER TABLE clipboard_item_counts ADD COLUMN rowidTotal INTEGER;

UPDATE clipboard_item_counts SET rowidTotal = 0 WHERE id = 1 AND NOT EXISTS (SELECT 1 FROM clipboard_items);

DROP TRIGGER clipboard_item_counts_ai;

CREATE TRIGGER clipboard_item_counts_ai AFTER INSERT ON clipboard_items BEGIN
    UPDATE clipboard_item_counts SET
        totalItems = totalItems + 1,
        unpinnedItems = unpinnedItems + (new.isPinned = 0 AND new.pinboardID IS NULL),
        pinnedItems = pinnedItems + (new.isPinned = 1 OR new.pinboardID IS NOT NULL),
        rowidTotal = rowidTotal + new.rowid
    WHERE id = 1;
END;

DROP TRIGGER clipboard_item_counts_ad;

CREATE TRIGGER clipboard_item_counts_ad AFTER DELETE ON clipboard_items BEGIN
    UPDATE clipboard_item_counts SET
        totalItems = totalItems - 1,
        unpinnedItems = unpinnedItems - (old.isPinned = 0 AND old.pinboardID IS NULL),
        pinnedItems = pinnedItems - (old.isPinned = 1 OR old.pinboardID IS NOT NULL),
        rowidTotal = rowidTotal - old.rowid
    WHERE id = 1;
END;
)sql";

    // Checking and rebuilding the search indexes.
    static constexpr const char* selectIndexStamp =
        "SELECT totalItems, rowidTotal FROM clipboard_item_counts WHERE id = 1";
    static constexpr const char* selectRowStamp = "SELECT COUNT(*), coalesce(SUM(rowid), 0) FROM clipboard_items";
    // The trigram table keeps one size row per item it indexes, under the item's row id.
    static constexpr const char* selectFullTextStamp =
        "SELECT COUNT(*), coalesce(SUM(id), 0) FROM clipboard_items_fts_docsize";
    // With rank 1 the check also compares the index with the items table's text.
    static constexpr const char* checkFullText =
        "INSERT INTO clipboard_items_fts(clipboard_items_fts, rank) VALUES('integrity-check', 1)";
    static constexpr const char* rebuildFullText =
        "INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES('rebuild')";
    static constexpr const char* rebuildCharacterPairs =
        "INSERT INTO clipboard_items_pairs(clipboard_items_pairs) VALUES('rebuild')";
    static constexpr const char* recountItems = R"sql(INSERT OR REPLACE INTO clipboard_item_counts
    (id, totalItems, unpinnedItems, pinnedItems, rowidTotal)
SELECT 1, COUNT(*),
       coalesce(SUM(isPinned = 0 AND pinboardID IS NULL), 0),
       coalesce(SUM(isPinned = 1 OR pinboardID IS NOT NULL), 0),
       coalesce(SUM(rowid), 0)
FROM clipboard_items)sql";

    static constexpr const char* selectItemCounts =
        "SELECT totalItems, unpinnedItems, pinnedItems FROM clipboard_item_counts WHERE id = 1";

    // Migration bookkeeping.
    static constexpr const char* migrationsTable = "tessarine_migrations";
    static constexpr const char* createMigrationsTable =
        "CREATE TABLE IF NOT EXISTS tessarine_migrations (identifier TEXT NOT NULL PRIMARY KEY)";
    static constexpr const char* selectAppliedMigrations = "SELECT identifier FROM tessarine_migrations";
    static constexpr const char* insertAppliedMigration = "INSERT INTO tessarine_migrations (identifier) VALUES (?)";

    // Rows.
    static constexpr const char* selectItemByID = "SELECT * FROM clipboard_items WHERE id = ?";
    static constexpr const char* selectItemByChecksum = "SELECT * FROM clipboard_items WHERE checksum = ?";
    static constexpr const char* deleteItemByID = "DELETE FROM clipboard_items WHERE id = ?";
    static constexpr const char* selectPinboardByID = "SELECT * FROM pinboards WHERE id = ?";
    static constexpr const char* insertPinboard =
        "INSERT INTO pinboards (id, name, colorHex, sortOrder, createdAt) VALUES (?, ?, ?, ?, ?)";
    static constexpr const char* deletePinboardByID = "DELETE FROM pinboards WHERE id = ?";
    static constexpr const char* selectPinboardsInOrder =
        "SELECT * FROM pinboards ORDER BY sortOrder ASC, createdAt ASC";

    // Item updates and clearing.
    static constexpr const char* deleteUnpinned =
        "DELETE FROM clipboard_items WHERE isPinned = 0 AND pinboardID IS NULL";
    static constexpr const char* selectReferencedBlobKeys =
        "SELECT DISTINCT externalBlobKey FROM clipboard_items WHERE externalBlobKey IS NOT NULL";
    static constexpr const char* countItemsWithBlobKey =
        "SELECT COUNT(*) FROM clipboard_items WHERE externalBlobKey = ?";

    // Search.
    static constexpr const char* searchHead = "SELECT i.*\nFROM clipboard_items i\n";
    static constexpr const char* searchTail = "\nORDER BY i.lastUsedAt DESC\nLIMIT ?";
    static constexpr const char* kindClause = "i.kind = ?";
    static constexpr const char* pinboardClause = "i.pinboardID = ?";
    static constexpr const char* pinnedOnlyClause = "(i.isPinned = 1 OR i.pinboardID IS NOT NULL)";
    static constexpr const char* sourceClause = "i.sourceBundleID = ?";
    static constexpr const char* fullTextClause =
        "i.rowid IN (SELECT rowid FROM clipboard_items_fts WHERE clipboard_items_fts MATCH ?)";
    static constexpr const char* patternClause = R"sql((i.textPreview LIKE ? ESCAPE '\'
 OR coalesce(i.title, '') LIKE ? ESCAPE '\'
 OR coalesce(i.ocrText, '') LIKE ? ESCAPE '\'
 OR coalesce(i.sourceAppName, '') LIKE ? ESCAPE '\'
 OR coalesce(i.urlString, '') LIKE ? ESCAPE '\'))sql";
    // The same test as a byte search: the word bound once per column.
    static constexpr const char* wordClause = R"sql((tessarine_contains(i.textPreview, ?)
 OR tessarine_contains(i.title, ?)
 OR tessarine_contains(i.ocrText, ?)
 OR tessarine_contains(i.sourceAppName, ?)
 OR tessarine_contains(i.urlString, ?)))sql";
    static constexpr const char* clauseJoiner = " AND ";
    // The list in two steps: the row ids of the page, then whole rows for just those, in the
    // order of the JSON array of row ids.
    static constexpr const char* searchRowIDHead = "SELECT i.rowid\nFROM clipboard_items i";
    // Equal last uses in the order of the last-use indexes: the later stored first.
    static constexpr const char* searchRowIDTail = "\nORDER BY i.lastUsedAt DESC, i.rowid DESC\nLIMIT ?";
    // From the matches: each row's sort key from the index by id, which holds it beside the id
    // at the start of the row, so that no wide row is read past its first page to be sorted.
    static constexpr const char* searchMatchesHead =
        "SELECT i.rowid\nFROM clipboard_items i NOT INDEXED\n"
        "CROSS JOIN clipboard_items k INDEXED BY idx_items_id_last_used ON k.id = i.id";
    static constexpr const char* searchMatchesTail = "\nORDER BY k.lastUsedAt DESC, i.rowid DESC\nLIMIT ?";
    static constexpr const char* selectItemsByRowIDs =
        "SELECT i.*\nFROM json_each(?) AS j CROSS JOIN clipboard_items AS i ON i.rowid = j.value";
    static constexpr const char* characterPairsClause =
        "i.rowid IN (SELECT rowid FROM clipboard_items_pairs WHERE clipboard_items_pairs MATCH ?)";
    static constexpr const char* countCharacterPairMatchesUpTo =
        "SELECT COUNT(*) FROM (SELECT 1 FROM clipboard_items_pairs WHERE clipboard_items_pairs MATCH ? LIMIT ?)";
    static constexpr const char* countFullTextMatchesUpTo =
        "SELECT COUNT(*) FROM (SELECT 1 FROM clipboard_items_fts WHERE clipboard_items_fts MATCH ? LIMIT ?)";
    static constexpr const char* largestRowID = "SELECT COALESCE(MAX(rowid), 0) FROM clipboard_items";
    static constexpr const char* wherePrefix = "WHERE ";

    // Pinboards, pruning and statistics.
    static constexpr const char* nextSortOrder = "SELECT COALESCE(MAX(sortOrder), -1) + 1 FROM pinboards";
    static constexpr const char* pruneByAge =
        "DELETE FROM clipboard_items\nWHERE isPinned = 0 AND pinboardID IS NULL AND lastUsedAt < ?";
    static constexpr const char* pruneByCount =
        "DELETE FROM clipboard_items\nWHERE isPinned = 0 AND pinboardID IS NULL\n  AND id NOT IN (\n"
        "      SELECT id FROM clipboard_items\n      WHERE isPinned = 0 AND pinboardID IS NULL\n"
        "      ORDER BY lastUsedAt DESC\n      LIMIT ?\n  )";
    static constexpr const char* countItems = "SELECT COUNT(*) FROM clipboard_items";

    // Pruning through the unpinned items' last-use index: the age rule reads only the items
    // older than the cut-off, the count rule only the surplus, oldest first.
    // Each deleting statement answers, per deleted row, whether it referred to a blob file.
    static constexpr const char* pruneByAgeIndexed =
        "DELETE FROM clipboard_items INDEXED BY idx_items_unpinned_last_used\n"
        "WHERE isPinned = 0 AND pinboardID IS NULL AND lastUsedAt < ?\n"
        "RETURNING externalBlobKey IS NOT NULL";
    static constexpr const char* countUnpinnedItems =
        "SELECT COUNT(*) FROM clipboard_items INDEXED BY idx_items_unpinned_last_used\n"
        "WHERE isPinned = 0 AND pinboardID IS NULL";
    static constexpr const char* pruneOldestUnpinned =
        "DELETE FROM clipboard_items WHERE rowid IN (\n"
        "    SELECT rowid FROM clipboard_items INDEXED BY idx_items_unpinned_last_used\n"
        "    WHERE isPinned = 0 AND pinboardID IS NULL\n"
        "    ORDER BY lastUsedAt ASC\n"
        "    LIMIT ?\n"
        ")\n"
        "RETURNING externalBlobKey IS NOT NULL";
    static constexpr const char* newestLastUseOfOldestUnpinned =
        "SELECT max(lastUsedAt) FROM (\n"
        "    SELECT lastUsedAt FROM clipboard_items INDEXED BY idx_items_unpinned_last_used\n"
        "    WHERE isPinned = 0 AND pinboardID IS NULL\n"
        "    ORDER BY lastUsedAt ASC\n"
        "    LIMIT ?\n"
        ")";
    static constexpr const char* countPinnedItemsIndexed =
        "SELECT COUNT(*) FROM clipboard_items INDEXED BY idx_items_pinned_last_used\n"
        "WHERE isPinned = 1 OR pinboardID IS NOT NULL";
    static constexpr const char* selectReferencedBlobKeysIndexed =
        "SELECT DISTINCT externalBlobKey FROM clipboard_items INDEXED BY idx_items_blob_key\n"
        "WHERE externalBlobKey IS NOT NULL";
    static constexpr const char* countItemsWithBlobKeyIndexed =
        "SELECT COUNT(*) FROM clipboard_items INDEXED BY idx_items_blob_key WHERE externalBlobKey = ?";
    static constexpr const char* countPinnedItems =
        "SELECT COUNT(*) FROM clipboard_items WHERE isPinned = 1 OR pinboardID IS NOT NULL";
};

}  // namespace tessarine
