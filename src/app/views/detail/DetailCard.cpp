#include "app/views/detail/DetailCard.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/VeskChrome.h"

#include <QPainter>

namespace tessarine {

DetailCard::DetailCard(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

QColor DetailCard::shadowColour(ColorScheme scheme) const
{
    const qreal opacity = scheme == ColorScheme::dark ? m_look.shadowDark : m_look.shadowLight;
    if (opacity <= 0 || m_look.shadowBlur <= 0)
        return Qt::transparent;
    return VeskTheme::withOpacity(m_look.shadowColour.value_or(QColor(Qt::black)), opacity);
}

void DetailCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme current = Appearance::shared().colorScheme();
    const QRectF box = QRectF(rect());
    painter.fillPath(continuousRoundedRect(box, m_look.radius),
                     m_look.fill ? m_look.fill(current) : VeskTheme::cardFill(current));
    if (m_look.edgeColour)
        ListLayoutStyle::strokeInside(painter, box, m_look.radius, *m_look.edgeColour, m_look.edgeWidth);
    else if (m_look.border)
        ListLayoutStyle::strokeInside(painter, box, m_look.radius, VeskTheme::hairlineColor(current));
}

}  // namespace tessarine
