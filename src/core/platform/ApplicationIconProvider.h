#pragma once

#include <QIcon>
#include <QString>

#include <optional>

namespace tessarine {

/// Icons of installed applications, looked up by application identifier.
class ApplicationIconProvider {
public:
    ApplicationIconProvider() = default;
    virtual ~ApplicationIconProvider() = default;
    ApplicationIconProvider(const ApplicationIconProvider&) = delete;
    ApplicationIconProvider& operator=(const ApplicationIconProvider&) = delete;

    /// The icon of the installed application with this identifier; none when no such
    /// application is installed. An installed one without its own icon gets a generic
    /// application icon. Main thread.
    virtual std::optional<QIcon> iconForApplication(const QString& bundleID) const = 0;
};

}  // namespace tessarine
