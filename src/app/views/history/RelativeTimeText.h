#pragma once

#include <QDateTime>
#include <QString>

namespace tessarine {

/// How long ago a moment was, in Chinese: "刚刚", "5 分钟前", "3 小时前", "2 天前" …
namespace RelativeTimeText {

/// `then` relative to `now`; a moment in the future reads as "刚刚".
QString format(const QDateTime& then, const QDateTime& now);

/// Milliseconds until the text of a moment this old can next change, so a shown
/// list refreshes no more often than its texts do.
int refreshIntervalMs();

}  // namespace RelativeTimeText

}  // namespace tessarine
