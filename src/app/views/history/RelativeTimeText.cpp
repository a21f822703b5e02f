#include "app/views/history/RelativeTimeText.h"

namespace tessarine::RelativeTimeText {

QString format(const QDateTime& then, const QDateTime& now)
{
    if (!then.isValid() || !now.isValid())
        return QString();
    const qint64 seconds = then.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("刚刚");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 分钟前").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("%1 小时前").arg(hours);
    const qint64 days = hours / 24;
    if (days == 1)
        return QStringLiteral("昨天");
    if (days < 7)
        return QStringLiteral("%1 天前").arg(days);
    if (days < 30)
        return QStringLiteral("%1 周前").arg(days / 7);
    if (days < 365)
        return QStringLiteral("%1 个月前").arg(days / 30);
    return QStringLiteral("%1 年前").arg(days / 365);
}

int refreshIntervalMs()
{
    // The finest unit shown is the minute.
    return 15 * 1000;
}

}  // namespace tessarine::RelativeTimeText
