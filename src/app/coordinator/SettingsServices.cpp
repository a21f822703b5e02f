#include "app/coordinator/SettingsServices.h"

#include "app/coordinator/AppStore.h"
#include "app/coordinator/HotKeyRegistrar.h"
#include "core/platform/HotKeyBackend.h"
#include "core/system/LaunchAtLoginService.h"

namespace tessarine {

SettingsServices::SettingsServices(AppStore& store, HotKeyRegistrar& hotKeys, ApplicationCatalog* applications,
                                   LoginItem& loginItem, HotKeyBackend* keyNames, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_hotKeys(hotKeys),
      m_applications(applications),
      m_loginItem(loginItem),
      m_keyNames(keyNames)
{}

QList<InstalledApplication> SettingsServices::installedApplications() const
{
    if (!m_applications)
        return {};
    return m_applications->installedApplications();
}

bool SettingsServices::isLaunchAtLoginEnabled() const
{
    return LaunchAtLoginService::isEnabled(m_loginItem);
}

bool SettingsServices::setLaunchAtLoginEnabled(bool enabled)
{
    return LaunchAtLoginService::setEnabled(m_loginItem, enabled);
}

void SettingsServices::pruneHistoryNow()
{
    m_store.pruneHistory();
}

void SettingsServices::setStorageStatsShown(bool shown)
{
    m_storageStatsShown = shown;
    if (shown)
        m_store.refreshStorageStats();
}

void SettingsServices::suspendGlobalHotKeys()
{
    m_hotKeys.suspend();
}

void SettingsServices::resumeGlobalHotKeys()
{
    m_hotKeys.resume();
}

bool SettingsServices::areGlobalHotKeysSuspended() const
{
    return m_hotKeys.isSuspended();
}

std::optional<quint32> SettingsServices::keyCodeForNativeKey(quint32 nativeKey) const
{
    if (!m_keyNames)
        return std::nullopt;
    return m_keyNames->keyCodeForNativeKey(nativeKey);
}

}  // namespace tessarine
