#pragma once

#include <QString>

namespace tessarine {

/// Recognises the applications whose overlays take clicks while a screenshot is being taken.
class ScreenshotTools final {
public:
    ScreenshotTools() = delete;

    /// True for a known screenshot tool's application identifier (desktop-file id or
    /// WM_CLASS class, compared without case).
    static bool isScreenshotTool(const QString& applicationID);
};

}  // namespace tessarine
