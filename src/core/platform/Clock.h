#pragma once

#include <QDateTime>

namespace tessarine {

/// Wall-clock time, injectable so pauses and expiries can be tested.
class Clock {
public:
    Clock() = default;
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    /// The current time in UTC. Any thread.
    virtual QDateTime now() const = 0;
};

}  // namespace tessarine
