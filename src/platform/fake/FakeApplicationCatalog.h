#pragma once

#include "core/platform/ApplicationCatalog.h"

namespace tessarine {

/// A settable list of installed applications.
class FakeApplicationCatalog final : public ApplicationCatalog {
public:
    FakeApplicationCatalog() = default;

    QList<InstalledApplication> installedApplications() const override;

    /// Installs an application; the list stays sorted by name as the desktop's is.
    void install(const QString& bundleID, const QString& name);

private:
    QList<InstalledApplication> m_applications;
};

}  // namespace tessarine
