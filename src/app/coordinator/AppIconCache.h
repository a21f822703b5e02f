#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <optional>

namespace tessarine {

class ApplicationIconProvider;

/// Application icons by application identifier, each looked up once. Main thread.
class AppIconCache final {
public:
    explicit AppIconCache(const ApplicationIconProvider& provider);

    AppIconCache(const AppIconCache&) = delete;
    AppIconCache& operator=(const AppIconCache&) = delete;

    /// The application's icon; the generic "app.dashed" symbol for no identifier and
    /// "app" for an application that is not installed. Always returns an icon (empty
    /// only when the program lacks the symbol).
    QIcon icon(const std::optional<QString>& bundleID);

private:
    const ApplicationIconProvider& m_provider;
    QHash<QString, QIcon> m_icons;
};

}  // namespace tessarine
