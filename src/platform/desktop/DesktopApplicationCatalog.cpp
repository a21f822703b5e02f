#include "platform/desktop/DesktopApplicationCatalog.h"

#include "platform/desktop/DesktopEntryIndex.h"

#include <QCollator>

#include <algorithm>

namespace tessarine {

QList<InstalledApplication> DesktopApplicationCatalog::installedApplications() const
{
    const DesktopEntryIndex index = DesktopEntryIndex::fromStandardLocations();
    QList<InstalledApplication> applications;
    for (const DesktopEntryIndex::Entry& entry : index.entries()) {
        if (!entry.isListedApplication())
            continue;
        applications.append({entry.id, entry.name.isEmpty() ? entry.id : entry.name});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(applications.begin(), applications.end(),
                     [&](const InstalledApplication& a, const InstalledApplication& b) {
                         const int order = collator.compare(a.name, b.name);
                         return order != 0 ? order < 0 : a.bundleID < b.bundleID;
                     });
    return applications;
}

}  // namespace tessarine
