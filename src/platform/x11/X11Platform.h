#pragma once

#include "core/platform/Platform.h"

namespace tessarine {

/// Builds the real backend. Needs a running QGuiApplication on the xcb platform.
Platform makeX11Platform();

}  // namespace tessarine
