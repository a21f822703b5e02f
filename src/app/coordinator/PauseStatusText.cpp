#include "app/coordinator/PauseStatusText.h"

#include <algorithm>

namespace tessarine {

std::optional<QString> pauseStatusText(bool manuallyPaused, const std::optional<QDateTime>& pausedUntil,
                                       const QDateTime& now)
{
    if (manuallyPaused)
        return QStringLiteral("已暂停监听（手动恢复）");
    if (!pausedUntil || *pausedUntil <= now)
        return std::nullopt;
    const qint64 msecsLeft = now.msecsTo(*pausedUntil);
    const qint64 minutesLeft = std::max<qint64>(1, (msecsLeft + 59'999) / 60'000);
    return QStringLiteral("隐身暂停中（剩余 %1 分钟）").arg(minutesLeft);
}

}  // namespace tessarine
