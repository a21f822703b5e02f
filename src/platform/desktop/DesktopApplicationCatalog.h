#pragma once

#include "core/platform/ApplicationCatalog.h"

namespace tessarine {

/// The applications of the desktop files in the XDG application folders, named by the
/// same desktop-file ids that the workspace gives the front application.
class DesktopApplicationCatalog final : public ApplicationCatalog {
public:
    DesktopApplicationCatalog() = default;

    QList<InstalledApplication> installedApplications() const override;
};

}  // namespace tessarine
