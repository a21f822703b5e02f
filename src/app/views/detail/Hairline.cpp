#include "app/views/detail/Hairline.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskTheme.h"

#include <QPainter>

namespace tessarine {

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VeskTheme::hairlineColor(Appearance::shared().colorScheme()));
}

}  // namespace tessarine
