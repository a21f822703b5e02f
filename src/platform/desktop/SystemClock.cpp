#include "platform/desktop/SystemClock.h"

namespace tessarine {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

}  // namespace tessarine
