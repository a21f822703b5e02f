#pragma once

#include "core/models/ClipboardModels.h"

namespace tessarine {

/// The row as stored by a capture upsert, and whether it was new.
struct UpsertResult {
    ClipboardItemRecord item{};
    bool wasInsertedNew = false;

    bool operator==(const UpsertResult&) const = default;
};

}  // namespace tessarine
