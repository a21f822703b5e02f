#pragma once

#include "core/platform/Clock.h"

namespace tessarine {

/// The system's wall clock.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

}  // namespace tessarine
