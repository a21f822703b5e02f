#include "app/coordinator/AppIconCache.h"

#include "core/platform/ApplicationIconProvider.h"

#include <QFile>

namespace tessarine {

namespace {

/// A bundled symbol, or an empty icon when the program has none under that name.
QIcon symbolIcon(const QString& name)
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    if (!QFile::exists(path))
        return QIcon();
    return QIcon(path);
}

}  // namespace

AppIconCache::AppIconCache(const ApplicationIconProvider& provider) : m_provider(provider) {}

QIcon AppIconCache::icon(const std::optional<QString>& bundleID)
{
    if (!bundleID || bundleID->isEmpty())
        return symbolIcon(QStringLiteral("app.dashed"));
    const auto cached = m_icons.constFind(*bundleID);
    if (cached != m_icons.constEnd())
        return *cached;
    if (const auto icon = m_provider.iconForApplication(*bundleID)) {
        m_icons.insert(*bundleID, *icon);
        return *icon;
    }
    // Not cached: an application installed later is found on the next call.
    return symbolIcon(QStringLiteral("app"));
}

}  // namespace tessarine
