#include "core/system/LaunchAtLoginService.h"

namespace tessarine {

bool LaunchAtLoginService::isEnabled(const LoginItem& loginItem)
{
    return loginItem.status() == LoginItemStatus::enabled;
}

bool LaunchAtLoginService::setEnabled(LoginItem& loginItem, bool enabled)
{
    const bool isOn = isEnabled(loginItem);
    if (enabled)
        return isOn || loginItem.registerItem();
    // An entry switched off by the session already keeps the program from starting.
    return !isOn || loginItem.unregisterItem();
}

}  // namespace tessarine
