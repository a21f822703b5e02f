#include "platform/x11/X11Platform.h"

#include "platform/x11/X11ApplicationIconProvider.h"
#include "platform/x11/QSettingsUserDefaults.h"
#include "platform/x11/X11SoundPlayer.h"

namespace tessarine {

Platform makeX11Platform()
{
    Platform platform;
    platform.sounds = std::make_unique<X11SoundPlayer>();
    platform.appIcons = std::make_unique<X11ApplicationIconProvider>();
    platform.userDefaults = std::make_unique<QSettingsUserDefaults>();
    return platform;
}

}  // namespace tessarine
