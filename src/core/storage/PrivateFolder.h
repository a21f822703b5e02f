#pragma once

#include <QString>

namespace tessarine {

/// Folders and files that only their owner may enter or read.
class PrivateFolder final {
public:
    PrivateFolder() = delete;

    /// Creates the folder and any missing parents with mode 0700. An existing folder is
    /// accepted as it is. Throws FileSystemError when a component cannot be created or
    /// exists as something other than a folder.
    static void create(const QString& path);

    /// As create(); an existing folder also loses any group and other access (its parents
    /// are left alone). Throws FileSystemError as well when its mode cannot be changed.
    static void createRestricted(const QString& path);

    /// Takes group and other access away from an existing regular file; with
    /// `createWhenMissing`, a missing file is created empty with mode 0600. A missing file
    /// is otherwise no error. Throws FileSystemError when the file cannot be created or
    /// its mode cannot be changed.
    static void restrictFile(const QString& path, bool createWhenMissing);
};

}  // namespace tessarine
