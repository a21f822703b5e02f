#include "app/views/theme/DeferredRefresh.h"

#include <QEvent>
#include <QWidget>

namespace tessarine {

DeferredRefresh::DeferredRefresh(QWidget& view, std::function<void()> refresh)
    : QObject(&view), m_view(view), m_refresh(std::move(refresh))
{
    view.installEventFilter(this);
}

void DeferredRefresh::request()
{
    // A window built at start and never opened is as unseen as one put away.
    if (!m_view.isVisible()) {
        m_pending = true;
        return;
    }
    m_pending = false;
    m_refresh();
}

bool DeferredRefresh::eventFilter(QObject* watched, QEvent* event)
{
    // A view is told of its window's showing as of its own.
    if (event->type() == QEvent::Show && m_pending)
        request();
    return QObject::eventFilter(watched, event);
}

}  // namespace tessarine
