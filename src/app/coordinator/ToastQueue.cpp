#include "app/coordinator/ToastQueue.h"

#include "core/platform/Clock.h"

#include <algorithm>

namespace tessarine {

ToastQueue::ToastQueue(const Clock& clock, int durationMs, QObject* parent)
    : QObject(parent), m_clock(clock), m_durationMs(durationMs)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ToastQueue::expireDue);
}

void ToastQueue::add(const QString& text)
{
    m_deadlines.append({text, m_clock.now().addMSecs(m_durationMs)});
    schedule();
}

void ToastQueue::expireDue()
{
    const QDateTime now = m_clock.now();
    QStringList due;
    for (auto it = m_deadlines.begin(); it != m_deadlines.end();) {
        if (it->second <= now) {
            due.append(it->first);
            it = m_deadlines.erase(it);
        } else {
            ++it;
        }
    }
    schedule();
    // Reported after the bookkeeping, so a receiver may add a toast of its own.
    for (const QString& text : std::as_const(due))
        Q_EMIT expired(text);
}

void ToastQueue::schedule()
{
    if (m_deadlines.isEmpty()) {
        m_timer.stop();
        return;
    }
    const QDateTime now = m_clock.now();
    QDateTime earliest = m_deadlines.first().second;
    for (const auto& entry : std::as_const(m_deadlines))
        earliest = std::min(earliest, entry.second);
    m_timer.start(int(std::clamp<qint64>(now.msecsTo(earliest), 0, m_durationMs)));
}

}  // namespace tessarine
