#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <utility>

namespace tessarine {

class Clock;

/// The timing of the toast line: each showing of a text expires on its own after a
/// fixed time by the clock. The queue only keeps time; whoever shows the text decides
/// what an expiry clears. Main thread.
class ToastQueue final : public QObject {
    Q_OBJECT

public:
    ToastQueue(const Clock& clock, int durationMs, QObject* parent = nullptr);

    /// Starts the time of one showing of `text`.
    void add(const QString& text);
    /// Reports every showing whose time is up (oldest first) and forgets it. Runs by
    /// itself from the timer; callable to drive a test clock.
    void expireDue();
    /// How many showings still run.
    qsizetype pendingCount() const { return m_deadlines.size(); }

Q_SIGNALS:
    /// The time of one showing of `text` is up.
    void expired(const QString& text);

private:
    void schedule();

    const Clock& m_clock;
    const int m_durationMs;
    QTimer m_timer;
    /// Each showing with the time it expires, oldest first.
    QList<std::pair<QString, QDateTime>> m_deadlines;
};

}  // namespace tessarine
