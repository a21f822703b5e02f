#pragma once

#include "core/platform/LoginItem.h"

#include <QString>

#include <optional>

namespace tessarine {

/// The login item as the XDG autostart entry "tessarine.desktop".
class XdgAutostartLoginItem final : public LoginItem {
public:
    /// The entry in `$XDG_CONFIG_HOME/autostart` starting this executable.
    XdgAutostartLoginItem();
    /// The entry in `autostartDirectory` starting `executablePath`.
    XdgAutostartLoginItem(QString autostartDirectory, QString executablePath);

    LoginItemStatus status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

    /// Full path of the entry file.
    QString entryPath() const;

    /// `path` quoted as one argument of a desktop entry's Exec key, escaped for the
    /// key's string value; none for a path no Exec line can carry (control characters).
    static std::optional<QString> execArgument(const QString& path);

private:
    QString m_directory;
    QString m_executablePath;
};

}  // namespace tessarine
