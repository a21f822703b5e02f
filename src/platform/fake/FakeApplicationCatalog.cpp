#include "platform/fake/FakeApplicationCatalog.h"

#include <algorithm>

namespace tessarine {

QList<InstalledApplication> FakeApplicationCatalog::installedApplications() const
{
    return m_applications;
}

void FakeApplicationCatalog::install(const QString& bundleID, const QString& name)
{
    m_applications.append({bundleID, name});
    std::stable_sort(m_applications.begin(), m_applications.end(),
                     [](const InstalledApplication& a, const InstalledApplication& b) {
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });
}

}  // namespace tessarine
