#include "app/views/theme/ListLayoutStyle.h"

#include "app/views/theme/VeskChrome.h"
#include "core/models/ColorParser.h"

#include <QPainter>

#include <cmath>

namespace tessarine::ListLayoutStyle {

QFont font(qreal size, QFont::Weight weight, bool monospaced)
{
    return monospaced ? VeskTheme::monospacedFont(size, weight) : VeskTheme::systemFont(size, weight);
}

QColor itemColor(const ClipboardItemRecord& item, ColorScheme scheme, bool* parsed)
{
    const QString text = item.colorHex && !item.colorHex->isEmpty() ? *item.colorHex : item.textPreview;
    const std::optional<ParsedColor> colour = ColorParser::parse(text);
    if (parsed)
        *parsed = colour.has_value();
    return colour ? colour->qColor() : VeskTheme::systemBlue(scheme);
}

void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& colour, qreal blur, const QPointF& offset)
{
    if (colour.alpha() == 0 || blur <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPainterPath moved = shape.translated(offset);
    // Rings of falling opacity approximate a Gaussian blur of the given radius.
    const int steps = std::max(2, int(std::ceil(blur)));
    for (int i = steps; i >= 1; --i) {
        const qreal spread = blur * qreal(i) / steps;
        const qreal weight = 1.0 - qreal(i) / (steps + 1);
        QPen pen(VeskTheme::withOpacity(colour, weight * weight * 2.0 / steps));
        pen.setWidthF(spread * 2.0);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(moved);
    }
    painter.fillPath(moved, colour);
    painter.restore();
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width)
{
    if (colour.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour);
    pen.setWidthF(width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = width / 2.0;
    painter.drawPath(continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)));
    painter.restore();
}

}  // namespace tessarine::ListLayoutStyle
