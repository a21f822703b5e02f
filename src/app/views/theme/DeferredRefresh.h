#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace tessarine {

/// Holds a view's refresh back while the view is not on screen (its window not shown yet, or
/// put away): the request is noted and the refresh runs once when the view shows. Main thread.
class DeferredRefresh final : public QObject {
    Q_OBJECT
public:
    DeferredRefresh(QWidget& view, std::function<void()> refresh);

    /// Refreshes now while the view is shown, otherwise at its next showing.
    void request();
    /// Whether a refresh waits for the next showing.
    bool isPending() const { return m_pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_view;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

}  // namespace tessarine
