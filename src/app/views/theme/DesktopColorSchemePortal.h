#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

class QDBusServiceWatcher;
class QVariant;

namespace tessarine {

/// The desktop's own light or dark preference, as the XDG desktop portal states it
/// (the org.freedesktop.appearance color-scheme setting): read when created and
/// whenever a portal appears on the bus, then followed through the portal's change
/// signal. Calls are asynchronous: a slow or missing portal never holds up the main
/// thread. Main thread.
class DesktopColorSchemePortal final : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorSchemePortal(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DesktopColorSchemePortal() override;

    /// The preference the portal stated last; none while no portal runs, before it
    /// answered, and when the desktop states no preference.
    std::optional<ColorScheme> preference() const { return m_preference; }

    /// The preference a color-scheme value stands for: 1 dark, 2 light, anything
    /// else (0, no preference, or a value of another type) none. Variants wrapped in
    /// variants, as the portal's older read call returns them, are unwrapped.
    static std::optional<ColorScheme> schemeForValue(const QVariant& value);

Q_SIGNALS:
    /// After every change of preference().
    void preferenceChanged(std::optional<tessarine::ColorScheme> preference);

private Q_SLOTS:
    void handleSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    void read(bool legacyCall);
    void setPreference(std::optional<ColorScheme> preference);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    std::optional<ColorScheme> m_preference;
    /// Bumped by every read and change signal, so a late answer to an older read is
    /// ignored.
    quint64 m_generation = 0;
};

}  // namespace tessarine
