#pragma once

#include <QtGlobal>

namespace tessarine {

/// How much the history holds and occupies on disk.
struct StorageStats {
    qint64 totalItems = 0;
    /// Items that are pinned or filed in a pinboard.
    qint64 pinnedItems = 0;
    /// The database file with its "-wal" and "-shm" files; 0 in memory.
    qint64 sqliteFileBytes = 0;
    /// Visible files in the blob folder.
    qint64 externalBlobBytes = 0;

    bool operator==(const StorageStats&) const = default;
};

}  // namespace tessarine
