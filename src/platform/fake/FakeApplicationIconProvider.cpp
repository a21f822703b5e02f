#include "platform/fake/FakeApplicationIconProvider.h"

namespace tessarine {

std::optional<QIcon> FakeApplicationIconProvider::iconForApplication(const QString& bundleID) const
{
    ++m_lookups;
    const auto found = m_icons.constFind(bundleID);
    if (found == m_icons.constEnd())
        return std::nullopt;
    return *found;
}

void FakeApplicationIconProvider::install(const QString& bundleID, const QIcon& icon)
{
    m_icons.insert(bundleID, icon);
}

int FakeApplicationIconProvider::lookups() const
{
    return m_lookups;
}

}  // namespace tessarine
