#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace tessarine {

/// Holds a view's refresh back while the view is hidden after having been shown (its window
/// put away): the request is noted and the refresh runs once when the view shows again. A
/// view not shown yet refreshes at once, as while it is being built. Main thread.
class DeferredRefresh final : public QObject {
    Q_OBJECT
public:
    DeferredRefresh(QWidget& view, std::function<void()> refresh);

    /// Refreshes now, or at the next showing while the view is put away.
    void request();
    /// Whether a refresh waits for the next showing.
    bool isPending() const { return m_pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_refresh;
    bool m_putAway = false;
    bool m_pending = false;
};

}  // namespace tessarine
