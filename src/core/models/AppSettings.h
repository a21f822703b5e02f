#pragma once

#include "core/models/HotKeyCombo.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>

namespace tessarine {

class UserDefaults;

/// Layout of the floating panel.
enum class PanelLayoutMode { splitInspector, bottomDeck };

inline constexpr std::array<PanelLayoutMode, 2> allPanelLayoutModes{
    PanelLayoutMode::splitInspector, PanelLayoutMode::bottomDeck};
/// "splitInspector" or "bottomDeck".
QString rawValue(PanelLayoutMode mode);
/// Nothing for an unknown raw string.
std::optional<PanelLayoutMode> panelLayoutModeFromRawValue(const QString& raw);
/// The label of the layout pickers.
QString displayName(PanelLayoutMode mode);

/// Order of the paste stack; kept in memory only, never stored.
enum class PasteStackDirection { fifo, lifo };

inline constexpr std::array<PasteStackDirection, 2> allPasteStackDirections{
    PasteStackDirection::fifo, PasteStackDirection::lifo};
/// "fifo" or "lifo".
QString rawValue(PasteStackDirection direction);
std::optional<PasteStackDirection> pasteStackDirectionFromRawValue(const QString& raw);

/// Every user setting. Stored whole, as compact JSON, under settingsKey.
struct AppSettings {
    static constexpr QLatin1StringView settingsKey{"com.tessarine.app.settings.v1"};
    static constexpr QLatin1StringView screenCaptureMigrationFlagKey{
        "com.tessarine.app.migrated.screencapture_default_off.v2"};
    static constexpr QLatin1StringView credentialsMigrationFlagKey{
        "com.tessarine.app.migrated.credentials_collect.v3"};
    /// A stored value larger than this is not settings; it is treated as unreadable.
    static constexpr qsizetype maxStoredSize = 1024 * 1024;

    PanelLayoutMode layoutMode = PanelLayoutMode::splitInspector;
    HotKeyCombo togglePanelHotKey = HotKeyCombo::defaultTogglePanel;
    HotKeyCombo toggleStackHotKey = HotKeyCombo::defaultToggleStack;
    bool enableDirectPaste = true;
    bool defaultPlainTextPaste = false;
    bool hideFromScreenSharing = false;
    bool enableImageOCR = true;
    bool ignoreRemoteUniversalClipboard = false;
    bool skipDetectedSecrets = false;
    bool playSoundEffects = false;
    qint64 maxHistoryCount = 2000;
    qint64 retentionDays = 90;
    QStringList excludedBundleIDs;
    bool hasCompletedDonation = false;
    bool autoCollectCredentials = true;

    bool operator==(const AppSettings&) const = default;

    /// The password managers that earlier versions excluded by default; the credentials
    /// migration empties a stored list that holds exactly these (in any order).
    static const QStringList& legacyExcludedBundleIDs();

    /// Reads the stored record, running the one-time migrations (which may
    /// write to the store). Never fails: unusable data gives the default record.
    static AppSettings load(UserDefaults& defaults);
    /// Writes the whole record under settingsKey.
    static void save(const AppSettings& settings, UserDefaults& defaults);

    /// Compact JSON with all fifteen members.
    QByteArray toJson() const;
    /// Strict reading: missing or null members take their default; a member of
    /// the wrong type or out of range, or text that is no JSON object, fails.
    static std::optional<AppSettings> fromJson(const QByteArray& json);
};

}  // namespace tessarine
