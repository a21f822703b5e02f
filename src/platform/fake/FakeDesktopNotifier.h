#pragma once

#include "core/platform/DesktopNotifier.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tessarine {

/// Notifications kept in memory: every one sent, and the one on screen.
class FakeDesktopNotifier final : public DesktopNotifier {
public:
    struct Notification {
        QString summary;
        QString body;
        bool operator==(const Notification&) const = default;
    };

    void notify(const QString& summary, const QString& body) override;
    void withdraw() override;

    /// Every notification sent, oldest first.
    const QList<Notification>& sent() const { return m_sent; }
    /// The notification on screen; none after withdraw().
    const std::optional<Notification>& shown() const { return m_shown; }
    int withdrawCount() const { return m_withdrawCount; }

private:
    QList<Notification> m_sent;
    std::optional<Notification> m_shown;
    int m_withdrawCount = 0;
};

}  // namespace tessarine
