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

inline constexpr std::array<PanelLayoutMode, 2> allPanelLayoutModes{PanelLayoutMode::splitInspector,
                                                                    PanelLayoutMode::bottomDeck};
/// "splitInspector" or "bottomDeck".
QString rawValue(PanelLayoutMode mode);
/// Nothing for an unknown raw string.
std::optional<PanelLayoutMode> panelLayoutModeFromRawValue(const QString& raw);
/// The label of the layout pickers.
QString displayName(PanelLayoutMode mode);

/// Order of the paste stack; kept in memory only, never stored.
enum class PasteStackDirection { fifo, lifo };

inline constexpr std::array<PasteStackDirection, 2> allPasteStackDirections{PasteStackDirection::fifo,
                                                                            PasteStackDirection::lifo};
/// "fifo" or "lifo".
QString rawValue(PasteStackDirection direction);
std::optional<PasteStackDirection> pasteStackDirectionFromRawValue(const QString& raw);

struct DecodedAppSettings;

/// Every user setting. Stored whole, as compact JSON, under settingsKey.
struct AppSettings {
    static constexpr QLatin1StringView settingsKey{"com.tessarine.app.settings.v1"};
    static constexpr QLatin1StringView screenCaptureMigrationFlagKey{
        "com.tessarine.app.migrated.screencapture_default_off.v2"};
    static constexpr QLatin1StringView credentialsMigrationFlagKey{"com.tessarine.app.migrated.credentials_collect.v3"};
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
    /// write to the store). Never fails: each unusable member takes its default, and data
    /// that is no record gives the default record. A record with an unusable member is
    /// never written back here; it stays as stored until the next save.
    static AppSettings load(UserDefaults& defaults);
    /// Writes the whole record under settingsKey.
    static void save(const AppSettings& settings, UserDefaults& defaults);

    /// Compact JSON with all fifteen members.
    QByteArray toJson() const;
    using Decoded = DecodedAppSettings;
    /// Member by member: a missing or null member takes its default, and so does a member of
    /// the wrong type or out of range (it is listed); a list keeps its texts and drops other
    /// elements (it is listed). None for text that is no JSON object or is too large.
    static std::optional<Decoded> decode(const QByteArray& json);
    /// Strict reading: as decode(), but any invalid member fails the whole record.
    static std::optional<AppSettings> fromJson(const QByteArray& json);
};

/// What reading a stored settings record found.
struct DecodedAppSettings {
    AppSettings settings;
    /// Names of the members present with a value their field cannot take, in field order.
    QStringList invalidMembers;
};

}  // namespace tessarine
