#include "platform/x11/SystemClock.h"

namespace tessarine {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

}  // namespace tessarine
