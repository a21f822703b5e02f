#pragma once

#include "platform/ApplicationIconProvider.h"

namespace tessarine {

/// Finds an application's desktop file ("<id>.desktop" in the XDG application
/// folders) and takes its icon from the "Icon" key: a file path or a theme name.
class X11ApplicationIconProvider final : public ApplicationIconProvider {
public:
    X11ApplicationIconProvider() = default;

    std::optional<QIcon> iconForApplication(const QString& bundleID) const override;
};

}  // namespace tessarine
