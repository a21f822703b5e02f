#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tessarine {

/// The pause banner: "已暂停监听（手动恢复）" for a pause until resumed, a countdown in
/// whole minutes (rounded up, at least 1) while a timed pause lies ahead of `now`,
/// none otherwise.
std::optional<QString> pauseStatusText(bool manuallyPaused, const std::optional<QDateTime>& pausedUntil,
                                       const QDateTime& now);

}  // namespace tessarine
