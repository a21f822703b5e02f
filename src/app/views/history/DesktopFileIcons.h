#pragma once

#include <QIcon>
#include <QString>

namespace tessarine {

/// File icons from the desktop's icon theme, chosen by the file's MIME type.
namespace DesktopFileIcons {

/// The theme icon for the file at `path` (which need not exist: the name decides
/// then); a generic document symbol when the theme has none.
QIcon iconForPath(const QString& path);

/// The theme icon name chosen for `path`; empty when the symbol stands in.
QString iconNameForPath(const QString& path);

}  // namespace DesktopFileIcons

}  // namespace tessarine
