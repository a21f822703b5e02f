#include "platform/x11/X11Platform.h"

namespace tessarine {

Platform makeX11Platform()
{
    return Platform{};
}

}  // namespace tessarine
