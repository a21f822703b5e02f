#pragma once

#include "core/platform/Clock.h"

namespace tessarine {

/// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
public:
    FakeClock();

    QDateTime now() const override;

    void setNow(const QDateTime& now);
    void advance(qint64 seconds);

private:
    QDateTime m_now;
};

}  // namespace tessarine
