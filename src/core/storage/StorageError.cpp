#include "core/storage/StorageError.h"

#include <sqlite3.h>

#include <cerrno>

namespace tessarine {

StorageFailureKind storageFailureKind(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error)) {
        switch (database->code()) {
        case SQLITE_FULL:
            return StorageFailureKind::diskFull;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return StorageFailureKind::notWritable;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return StorageFailureKind::damaged;
        default:
            return StorageFailureKind::other;
        }
    }
    if (const auto* file = dynamic_cast<const FileSystemError*>(&error)) {
        switch (file->errorNumber()) {
        case ENOSPC:
        case EDQUOT:
            return StorageFailureKind::diskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
            return StorageFailureKind::notWritable;
        default:
            return StorageFailureKind::other;
        }
    }
    if (dynamic_cast<const DecodingError*>(&error) || dynamic_cast<const IncompatibleDatabaseError*>(&error))
        return StorageFailureKind::damaged;
    return StorageFailureKind::other;
}

}  // namespace tessarine
