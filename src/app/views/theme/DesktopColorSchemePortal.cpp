#include "app/views/theme/DesktopColorSchemePortal.h"

#include "core/Logging.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QVariant>

namespace tessarine {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
// A portal started on demand by the call may take seconds; until it answers the
// palette decides.
constexpr int kCallTimeoutMs = 15000;

}  // namespace

DesktopColorSchemePortal::DesktopColorSchemePortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // QtDBus delivers a bus signal only to a slot named by its signature, and finds the
    // slot's types by name: QDBusVariant must be known by name before the first value of
    // it was ever made, or the signal is silently never delivered.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(handleSettingChanged(QString, QString, QDBusVariant)))) {
        qCWarning(tessarineSettings) << "the desktop's colour scheme changes cannot be followed:"
                                     << m_bus.lastError().message();
    }
    // A portal that starts, restarts or ends after us changes what the desktop states.
    m_watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty()) {
                    ++m_generation;
                    setPreference(std::nullopt);
                    return;
                }
                read(false);
            });
    read(false);
}

DesktopColorSchemePortal::~DesktopColorSchemePortal()
{
    if (m_bus.isConnected()) {
        m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                         SLOT(handleSettingChanged(QString, QString, QDBusVariant)));
    }
}

std::optional<ColorScheme> DesktopColorSchemePortal::schemeForValue(const QVariant& value)
{
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    switch (inner.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    switch (inner.toLongLong()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return std::nullopt;
    }
}

void DesktopColorSchemePortal::read(bool legacyCall)
{
    const quint64 generation = ++m_generation;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       legacyCall ? QStringLiteral("Read") : QStringLiteral("ReadOne"));
    call << kNamespace << kKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, legacyCall](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (generation != m_generation)
                    return;
                const QDBusMessage reply = done->reply();
                if (reply.type() == QDBusMessage::ErrorMessage) {
                    // Portals before version 2 of the interface answer only the older call.
                    if (!legacyCall && reply.errorName() == kUnknownMethod) {
                        read(true);
                        return;
                    }
                    setPreference(std::nullopt);
                    return;
                }
                const QList<QVariant> arguments = reply.arguments();
                setPreference(arguments.isEmpty() ? std::nullopt : schemeForValue(arguments.first()));
            });
}

void DesktopColorSchemePortal::handleSettingChanged(const QString& settingNamespace, const QString& key,
                                                    const QDBusVariant& value)
{
    if (settingNamespace != kNamespace || key != kKey)
        return;
    // A read still on its way answers for an older state.
    ++m_generation;
    setPreference(schemeForValue(value.variant()));
}

void DesktopColorSchemePortal::setPreference(std::optional<ColorScheme> preference)
{
    if (preference == m_preference)
        return;
    m_preference = preference;
    Q_EMIT preferenceChanged(preference);
}

}  // namespace tessarine
