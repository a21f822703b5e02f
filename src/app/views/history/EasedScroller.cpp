#include "app/views/history/EasedScroller.h"

#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>

namespace tessarine {

EasedScroller::EasedScroller(QScrollBar* bar, int durationMs, const QEasingCurve& curve, QObject* parent)
    : m_bar(bar), m_animation(new QPropertyAnimation(bar, "value", parent))
{
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(curve);
}

void EasedScroller::scrollTo(int target, bool animated)
{
    const int current = m_bar->value();
    target = std::clamp(target, m_bar->minimum(), m_bar->maximum());
    m_animation->stop();
    m_target = target;
    if (!animated || target == current) {
        m_bar->setValue(target);
        return;
    }
    m_animation->setStartValue(current);
    m_animation->setEndValue(target);
    m_animation->start();
}

void EasedScroller::stop()
{
    m_animation->stop();
}

bool EasedScroller::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

}  // namespace tessarine
