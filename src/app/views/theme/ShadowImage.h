#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace tessarine {

/// ListLayoutStyle::paintShadow() under continuousRoundedRect(rect, radius), drawn once
/// into an image and then reused while its size, radius, colour, blur, offset and pixel
/// ratio stay: a view that repaints on every copy would otherwise stroke the same rings
/// again each time. Off the pixel grid, or scaled, it is painted in place.
void paintRoundedShadow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal blur,
                        const QPointF& offset);

}  // namespace tessarine
