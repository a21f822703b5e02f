#pragma once

#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace tessarine {

/// Drawing helpers shared by the list layout's rows and its inspector.
namespace ListLayoutStyle {

/// The system font (or the fixed-pitch one) at a design size and weight.
QFont font(qreal size, QFont::Weight weight = QFont::Normal, bool monospaced = false);

/// The colour a colour item shows: its hex, else its preview, parsed; system blue when
/// that text is no colour. `parsed` tells which.
QColor itemColor(const ClipboardItemRecord& item, ColorScheme scheme, bool* parsed = nullptr);

/// A soft drop shadow under `shape`: `colour` fading over `blur` points, moved by `offset`.
void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& colour, qreal blur, const QPointF& offset);

/// The inner border of a rounded rectangle: a `width`-wide line drawn inside its edge.
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width = 1.0);

/// Keys as this desktop names them in hints: the panel's ⌘ shortcuts are Control here.
inline const QString shortcutModifier = QStringLiteral("Ctrl+");

}  // namespace ListLayoutStyle

}  // namespace tessarine
