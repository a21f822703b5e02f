#include "app/views/detail/ShadowedColumn.h"

#include "app/views/detail/DetailCard.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/ShadowImage.h"

#include <QPainter>

namespace tessarine {

void ShadowedColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme current = Appearance::shared().colorScheme();
    for (DetailCard* card : findChildren<DetailCard*>()) {
        const QColor colour = card->shadowColour(current);
        if (colour.alpha() == 0 || !card->isVisible())
            continue;
        const QRectF box(card->mapTo(this, QPoint(0, 0)), card->size());
        paintRoundedShadow(painter, box, card->look().radius, colour, card->look().shadowBlur,
                           QPointF(0, card->look().shadowY));
    }
}

}  // namespace tessarine
