#pragma once

#include <QString>

namespace tessarine {

/// Creates folders that only their owner may enter.
class PrivateFolder final {
public:
    PrivateFolder() = delete;

    /// Creates the folder and any missing parents with mode 0700. An existing folder is
    /// accepted as it is. Throws FileSystemError when a component cannot be created or
    /// exists as something other than a folder.
    static void create(const QString& path);
};

} // namespace tessarine
