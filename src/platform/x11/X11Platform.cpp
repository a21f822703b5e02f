#include "platform/x11/X11Platform.h"

#include "platform/x11/X11ApplicationIconProvider.h"
#include "platform/x11/X11SoundPlayer.h"

namespace tessarine {

Platform makeX11Platform()
{
    Platform platform;
    platform.sounds = std::make_unique<X11SoundPlayer>();
    platform.appIcons = std::make_unique<X11ApplicationIconProvider>();
    return platform;
}

}  // namespace tessarine
