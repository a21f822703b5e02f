#pragma once

#include "core/storage/StorageError.h"

#include <QString>

#include <optional>

namespace tessarine {

class DesktopNotifier;

/// Whether the history can be written, told outside the panel (which is closed when one
/// copies): the reason of the last failed write, kept until a write succeeds again, and one
/// desktop notification per stretch of failures, withdrawn when writing works again.
/// Main thread.
class HistoryWriteStatus final {
public:
    static inline const QString notificationSummary = QStringLiteral("Tessarine 无法保存剪贴板历史");

    /// `notifier` may be null: then nothing is notified.
    explicit HistoryWriteStatus(DesktopNotifier* notifier) : m_notifier(notifier) {}

    HistoryWriteStatus(const HistoryWriteStatus&) = delete;
    HistoryWriteStatus& operator=(const HistoryWriteStatus&) = delete;

    /// A write failed: the reason becomes the failure; the first failure of a stretch sends
    /// the notification.
    void noteFailure(StorageFailureKind kind, const QString& description);
    /// A write succeeded: the failure clears and the notification is withdrawn. Returns
    /// whether there was a failure.
    bool noteSuccess();

    /// The reason shown while writes fail; none while they work.
    const std::optional<QString>& failure() const { return m_failure; }

    /// What the user is told for a failure of this kind; `description` is the store's
    /// error text, used when the kind says nothing more precise.
    static QString reasonText(StorageFailureKind kind, const QString& description);
    /// One line naming the failure and its reason, for the tray icon's tooltip.
    static QString statusLine(const QString& reason);
    /// The notification's body for a reason.
    static QString notificationBody(const QString& reason);

private:
    DesktopNotifier* m_notifier;
    std::optional<QString> m_failure;
};

}  // namespace tessarine
