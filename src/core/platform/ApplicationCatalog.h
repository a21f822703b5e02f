#pragma once

#include <QList>
#include <QString>

namespace tessarine {

/// An application the user can start from the desktop's menus.
struct InstalledApplication {
    /// The identifier the front application gets when it is captured (the desktop-file id).
    QString bundleID;
    /// The name the desktop shows, in the user's language where the entry has one.
    QString name;

    bool operator==(const InstalledApplication&) const = default;
};

/// The installed applications, to choose one by name. Main thread.
class ApplicationCatalog {
public:
    ApplicationCatalog() = default;
    virtual ~ApplicationCatalog() = default;
    ApplicationCatalog(const ApplicationCatalog&) = delete;
    ApplicationCatalog& operator=(const ApplicationCatalog&) = delete;

    /// Every application shown in the desktop's menus, sorted by name (case ignored), read
    /// afresh on each call; empty when the desktop lists none.
    virtual QList<InstalledApplication> installedApplications() const = 0;
};

}  // namespace tessarine
