#include "platform/desktop/DesktopApplicationIconProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessarine {

namespace {

/// The desktop file of the application, by exact file name, else by a file name
/// that differs only in case (WM_CLASS classes are often capitalised).
QString findDesktopFile(const QString& bundleID)
{
    const QString fileName = bundleID + QStringLiteral(".desktop");
    const QString exact = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, fileName);
    if (!exact.isEmpty())
        return exact;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir dir(folder);
        for (const QString& entry : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
        }
    }
    return {};
}

/// The "Icon" value of the [Desktop Entry] group; empty when absent.
QString readIconKey(const QString& desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QLatin1String("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}

}  // namespace

std::optional<QIcon> DesktopApplicationIconProvider::iconForApplication(const QString& bundleID) const
{
    if (bundleID.isEmpty() || bundleID.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString desktopFile = findDesktopFile(bundleID);
    if (desktopFile.isEmpty())
        return std::nullopt;

    const QString iconName = readIconKey(desktopFile);
    QIcon icon;
    if (QFileInfo(iconName).isAbsolute()) {
        if (QFileInfo::exists(iconName))
            icon = QIcon(iconName);
    } else if (!iconName.isEmpty()) {
        icon = QIcon::fromTheme(iconName);
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    return icon;
}

}  // namespace tessarine
