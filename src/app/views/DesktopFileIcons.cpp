#include "app/views/DesktopFileIcons.h"

#include "app/views/SymbolGlyphs.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace tessarine::DesktopFileIcons {

namespace {

void ensureThemeFallback()
{
    // Outside a full desktop session Qt may know no icon theme; the freedesktop
    // default one stands in then.
    static const bool done = [] {
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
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
    const QMimeType type = info.exists() ? database.mimeTypeForFile(info)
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
