#pragma once

#include "core/system/DirectPasteService.h"

#include <QString>

#include <optional>

namespace tessarine {

/// Where a paste was started; the paste stack pastes quietly.
enum class PasteOrigin { panel, stack };

/// The toast that tells the user how a paste ended; none when nothing needs saying.
/// A stack paste speaks only when the item could not be written back or was not pasted
/// into the window it was meant for, because it has already left the queue.
std::optional<QString> pasteOutcomeToast(PasteExecutionOutcome outcome, bool asPlainText, PasteOrigin origin);

}  // namespace tessarine
