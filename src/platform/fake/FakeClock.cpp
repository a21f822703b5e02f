#include "platform/fake/FakeClock.h"

#include <QTimeZone>

namespace tessarine {

FakeClock::FakeClock() : m_now(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC) {}

QDateTime FakeClock::now() const
{
    return m_now;
}

void FakeClock::setNow(const QDateTime& now)
{
    m_now = now.toUTC();
}

void FakeClock::advance(qint64 seconds)
{
    m_now = m_now.addSecs(seconds);
}

}  // namespace tessarine
