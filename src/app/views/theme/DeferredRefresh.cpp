#include "app/views/theme/DeferredRefresh.h"

#include <QEvent>
#include <QWidget>

namespace tessarine {

DeferredRefresh::DeferredRefresh(QWidget& view, std::function<void()> refresh)
    : QObject(&view), m_refresh(std::move(refresh))
{
    view.installEventFilter(this);
}

void DeferredRefresh::request()
{
    if (m_putAway) {
        m_pending = true;
        return;
    }
    m_pending = false;
    m_refresh();
}

bool DeferredRefresh::eventFilter(QObject* watched, QEvent* event)
{
    // A view is told of its window's hiding and showing as of its own.
    if (event->type() == QEvent::Hide) {
        m_putAway = true;
    } else if (event->type() == QEvent::Show) {
        m_putAway = false;
        if (m_pending)
            request();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessarine
