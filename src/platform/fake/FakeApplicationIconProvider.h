#pragma once

#include "core/platform/ApplicationIconProvider.h"

#include <QHash>
#include <QIcon>

namespace tessarine {

/// A settable set of installed applications with their icons.
class FakeApplicationIconProvider final : public ApplicationIconProvider {
public:
    FakeApplicationIconProvider() = default;

    std::optional<QIcon> iconForApplication(const QString& bundleID) const override;

    /// Installs an application with this identifier and icon.
    void install(const QString& bundleID, const QIcon& icon);
    /// Number of iconForApplication() calls so far.
    int lookups() const;

private:
    QHash<QString, QIcon> m_icons;
    mutable int m_lookups = 0;
};

}  // namespace tessarine
