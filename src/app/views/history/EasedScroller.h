#pragma once

#include <QEasingCurve>
#include <QObject>

class QPropertyAnimation;
class QScrollBar;

namespace tessarine {

/// Moves a scroll bar to a value, at once or eased over a fixed time; the history
/// list and the card deck centre their selection with it.
class EasedScroller {
public:
    EasedScroller(QScrollBar* bar, int durationMs, const QEasingCurve& curve, QObject* parent);

    /// Scrolls to `target`, kept within the bar's range; a running move is replaced.
    void scrollTo(int target, bool animated);
    void stop();
    bool isAnimating() const;
    /// Where the last move ends.
    int target() const { return m_target; }

private:
    QScrollBar* m_bar;
    QPropertyAnimation* m_animation;
    int m_target = 0;
};

}  // namespace tessarine
