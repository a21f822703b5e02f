#pragma once

#include "core/Logging.h"
#include "core/storage/StorageError.h"

#include <utility>

namespace tessarine {

/// Runs a store operation whose failure is dropped: every user operation is best effort
/// and the lists are reloaded afterwards. Only the store's own errors are expected here;
/// anything else (a fault, memory running out) goes on up. The log names the operation
/// and the error, never content.
template <typename Operation>
void ignoringStoreFailure(const char* operation, Operation&& run)
{
    try {
        std::forward<Operation>(run)();
    } catch (const StorageError& error) {
        qCDebug(tessarineStore, "%s failed, ignored: %s", operation, error.what());
    }
}

}  // namespace tessarine
