#include "app/coordinator/HistoryWriteStatus.h"

#include "core/platform/DesktopNotifier.h"

namespace tessarine {

QString HistoryWriteStatus::reasonText(StorageFailureKind kind, const QString& description)
{
    switch (kind) {
    case StorageFailureKind::diskFull:
        return QStringLiteral("磁盘空间已满");
    case StorageFailureKind::notWritable:
        return QStringLiteral("数据文件夹无法写入");
    case StorageFailureKind::damaged:
        return QStringLiteral("历史数据库文件已损坏");
    case StorageFailureKind::other:
        break;
    }
    return description.isEmpty() ? QStringLiteral("未知错误") : description;
}

QString HistoryWriteStatus::statusLine(const QString& reason)
{
    return QStringLiteral("无法保存剪贴板历史：") + reason;
}

QString HistoryWriteStatus::notificationBody(const QString& reason)
{
    return reason + QStringLiteral("。新复制的内容不会被记录，直到写入恢复正常。");
}

void HistoryWriteStatus::noteFailure(StorageFailureKind kind, const QString& description)
{
    const bool wasFailing = m_failure.has_value();
    m_failure = reasonText(kind, description);
    if (!wasFailing && m_notifier)
        m_notifier->notify(notificationSummary, notificationBody(*m_failure));
}

bool HistoryWriteStatus::noteSuccess()
{
    if (!m_failure)
        return false;
    m_failure.reset();
    if (m_notifier)
        m_notifier->withdraw();
    return true;
}

}  // namespace tessarine
