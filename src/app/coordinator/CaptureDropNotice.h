#pragma once

#include "core/capture/PasteboardExtractor.h"

#include <QString>

namespace tessarine {

/// What the user is told when a copy is not recorded because it was too large or its owner
/// took too long to hand it over: once, as a desktop notification and a toast, since the
/// panel is closed when one copies. Nothing stays: the next copy is recorded as usual.
class CaptureDropNotice final {
public:
    CaptureDropNotice() = delete;

    static inline const QString notificationSummary = QStringLiteral("Tessarine 未记录刚才复制的内容");

    /// The notification's body.
    static QString notificationBody(CaptureDropReason reason);
    /// The toast line in the panel.
    static QString toastText(CaptureDropReason reason);
};

}  // namespace tessarine
