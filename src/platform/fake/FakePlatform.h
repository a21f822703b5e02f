#pragma once

#include "platform/Platform.h"

namespace tessarine {

/// In-memory backend with test controls; owns the fakes and hands out a Platform view.
class FakePlatform final {
public:
    FakePlatform();
};

}  // namespace tessarine
