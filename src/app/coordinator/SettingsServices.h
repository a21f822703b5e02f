#pragma once

#include "core/platform/ApplicationCatalog.h"

#include <QList>
#include <QObject>

#include <optional>

namespace tessarine {

class AppStore;
class HotKeyBackend;
class HotKeyRegistrar;
class LoginItem;

/// What the settings window asks of the running program besides the settings themselves:
/// the applications the desktop lists, the login item, pruning now, the statistics while
/// they are shown, and the physical keys and the hold on the global hot keys that the
/// hot-key recorder needs. Owned by the coordinator; main thread.
class SettingsServices final : public QObject {
    Q_OBJECT
public:
    /// `applications` and `keyNames` may be null: nothing is listed, no key is named.
    SettingsServices(AppStore& store, HotKeyRegistrar& hotKeys, ApplicationCatalog* applications, LoginItem& loginItem,
                     HotKeyBackend* keyNames, QObject* parent = nullptr);

    /// The applications the desktop lists, sorted by name.
    QList<InstalledApplication> installedApplications() const;
    /// Whether the session starts the program at login, read from the system each time.
    bool isLaunchAtLoginEnabled() const;
    /// Brings the login item to `enabled`; true when the system now has that state.
    bool setLaunchAtLoginEnabled(bool enabled);
    /// Prunes the history with the current limits (a failure is ignored), then reloads the
    /// list keeping the selection and the statistics.
    void pruneHistoryNow();

    /// Views that show the statistics call this with true when they appear and with false
    /// when they go: showing recounts them, and while shown every capture recounts them.
    /// While nothing shows them a capture only adjusts the two item counts, and the byte
    /// figures wait for the next showing.
    void setStorageStatsShown(bool shown);
    bool isStorageStatsShown() const { return m_storageStatsShown; }

    /// Releases both global hot keys until the matching resumeGlobalHotKeys(), so that a
    /// combination they grab reaches the program's own windows (the hot-key recorder).
    /// Holds nest; the last resume registers both again from the current settings.
    void suspendGlobalHotKeys();
    void resumeGlobalHotKeys();
    bool areGlobalHotKeysSuspended() const;
    /// The key code of the physical key a native key event reports (the X keycode on
    /// X11); none for a key outside the key-code table.
    std::optional<quint32> keyCodeForNativeKey(quint32 nativeKey) const;

private:
    AppStore& m_store;
    HotKeyRegistrar& m_hotKeys;
    ApplicationCatalog* m_applications;
    LoginItem& m_loginItem;
    HotKeyBackend* m_keyNames;
    bool m_storageStatsShown = false;
};

}  // namespace tessarine
