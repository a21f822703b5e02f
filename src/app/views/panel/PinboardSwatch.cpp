#include "app/views/panel/PinboardSwatch.h"

#include "app/views/theme/VeskTheme.h"
#include "core/models/ColorParser.h"

#include <QMouseEvent>
#include <QPainter>

namespace tessarine {

PinboardSwatch::PinboardSwatch(const QString& hex, QWidget* parent) : QWidget(parent), m_hex(hex)
{
    setFixedSize(18, 18);
    setCursor(Qt::PointingHandCursor);
}

QColor PinboardSwatch::fillColor() const
{
    if (const std::optional<ParsedColor> parsed = ColorParser::parse(m_hex))
        return parsed->qColor();
    return VeskTheme::systemBlue(ColorScheme::light);
}

void PinboardSwatch::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

void PinboardSwatch::setRingColor(const QColor& colour)
{
    m_ring = colour;
    update();
}

void PinboardSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, 18, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawEllipse(circle);
    if (m_chosen) {
        // A two-point ring on the circle's edge, half of it inside.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_ring, 2));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}

void PinboardSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(m_hex);
}

}  // namespace tessarine
