#include "app/views/detail/AppIconBadge.h"

#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/theme/Appearance.h"

#include <QPainter>

namespace tessarine {

AppIconBadge::AppIconBadge(QIcon icon, QWidget* parent) : QWidget(parent), m_icon(std::move(icon))
{
    setFixedSize(30, 30);
}

void AppIconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    HistoryRowDelegate::paintAppIconBadge(painter, QRectF(rect()), m_icon, Appearance::shared().colorScheme());
}

}  // namespace tessarine
