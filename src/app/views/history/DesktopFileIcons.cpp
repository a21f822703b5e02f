#include "app/views/history/DesktopFileIcons.h"

#include "app/views/theme/SymbolGlyphs.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace tessarine::DesktopFileIcons {

namespace {

void ensureThemeFallback()
{
    // Outside a full desktop session Qt knows no icon theme (or only the bare
    // "hicolor" base); the freedesktop default theme stands in then.
    static const bool done = [] {
        // Some platform plugins name no icon folders at all; the XDG ones are standard.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = data + QStringLiteral("/icons");
            if (!paths.contains(icons) && QFileInfo(icons).isDir())
                paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        const QString theme = QIcon::themeName();
        if (theme.isEmpty() || theme == QLatin1String("hicolor")) {
            for (const QString& folder : QIcon::themeSearchPaths()) {
                if (QFileInfo::exists(folder + QStringLiteral("/Adwaita/index.theme"))) {
                    QIcon::setThemeName(QStringLiteral("Adwaita"));
                    break;
                }
            }
        }
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace

QString iconNameForPath(const QString& path)
{
    ensureThemeFallback();
    static const QMimeDatabase database;
    const QFileInfo info(path);
    // By name only: sniffing the contents would read the file on the main thread, and
    // a named pipe or a slow mount among the copied paths would hang the panel.
    const QMimeType type = info.isDir() ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                                        : database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QStringList candidates{type.iconName(), type.genericIconName()};
    if (info.isDir())
        candidates.append(QStringLiteral("folder"));
    candidates.append(QStringLiteral("text-x-generic"));
    for (const QString& name : std::as_const(candidates)) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return name;
    }
    return QString();
}

QIcon iconForPath(const QString& path)
{
    const QString name = iconNameForPath(path);
    if (!name.isEmpty())
        return QIcon::fromTheme(name);
    return SymbolGlyphs::icon("doc.text.fill"_sym, QColor(128, 128, 128), 30);
}

}  // namespace tessarine::DesktopFileIcons
