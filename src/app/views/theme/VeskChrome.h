#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRectF>

class QPainter;

namespace tessarine {

/// A rectangle with continuous (curvature-continuous) corners: each corner is a
/// quarter of a superellipse that meets the straight edges without a kink in the
/// curvature. `radius` is the size of a circular corner it stands for; the curve
/// starts further along the edges, as continuous corners do. Clamped to the rectangle.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);
/// The curve `inset` inside the edge of continuousRoundedRect(rect, radius), parallel to it.
QPainterPath continuousRoundedOutline(const QRectF& rect, qreal radius, qreal inset);

/// A soft shadow of `shape`, `blurRadius` wide, moved by `offset`; drawn under the
/// shape (paint the shape afterwards).
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& colour, qreal blurRadius,
                     const QPointF& offset);

/// The keyboard focus ring of a painted control whose face is `shape`: brand indigo
/// along the inside of the edge with a light line within it, so that it shows on
/// every fill, the brand gradient's included, and no clip of a parent cuts it.
void paintFocusRing(QPainter& painter, const QPainterPath& shape);

/// Where a popup of `size` opens beside `anchor` (both in global coordinates) inside
/// `area`: `gap` away on the `preferred` side (Qt::TopEdge or Qt::BottomEdge), or on the
/// other one when it does not fit there, so that it never covers the anchor; across,
/// centred on the anchor or ending where it ends (Qt::AlignRight), kept inside the area.
/// An empty `area` sets no bounds.
QPoint popupOrigin(const QRect& anchor, const QSize& size, const QRect& area, int gap, Qt::Edge preferred,
                   Qt::AlignmentFlag across);

/// The layered backdrop behind both floating panels: an opaque base of the
/// appearance, its vertical tint gradient and two soft brand glows near the top.
/// (X11 blurs nothing behind a window; the base stands in for the blur.)
namespace VeskPanelBackdrop {
/// Fills `rect` (clip the painter to the window's shape first).
void paint(QPainter& painter, const QRectF& rect, ColorScheme scheme);
/// Outer radius of the indigo glow for a backdrop `width` wide.
qreal indigoGlowRadius(qreal width);
/// Outer radius of the cyan glow for a backdrop `width` wide.
qreal cyanGlowRadius(qreal width);
}  // namespace VeskPanelBackdrop

/// The window edge: a one-point gradient hairline along the continuous rounded
/// rectangle, drawn wholly inside it, so clipping to the same shape never cuts it.
namespace VeskWindowBorder {
void paint(QPainter& painter, const QRectF& rect, qreal radius, ColorScheme scheme);
/// The gradient of the hairline over `rect`.
QLinearGradient hairlineGradient(const QRectF& rect, ColorScheme scheme);
}  // namespace VeskWindowBorder

}  // namespace tessarine
