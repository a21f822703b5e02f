#pragma once

#include "core/platform/ApplicationIconProvider.h"

namespace tessarine {

/// Finds an application's desktop file ("<id>.desktop" in the XDG application
/// folders) and takes its icon from the "Icon" key: a file path or a theme name.
class DesktopApplicationIconProvider final : public ApplicationIconProvider {
public:
    DesktopApplicationIconProvider() = default;

    std::optional<QIcon> iconForApplication(const QString& bundleID) const override;
};

}  // namespace tessarine
