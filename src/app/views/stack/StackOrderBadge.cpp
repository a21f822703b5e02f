#include "app/views/stack/StackOrderBadge.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessarine {

StackOrderBadge::StackOrderBadge(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(VeskTheme::systemFont(10, QFont::Medium));
}

QSize StackOrderBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 12)), int(std::ceil(metrics.height() + 6)));
}

void StackOrderBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF box(rect());
    const QColor primary = VeskTheme::primaryLabel(Appearance::shared().colorScheme());
    painter.fillPath(continuousRoundedRect(box, box.height() / 2),
                     VeskTheme::withOpacity(primary, isDown() ? 0.18 : 0.1));
    painter.setPen(primary);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
}

}  // namespace tessarine
