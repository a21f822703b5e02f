#include "app/views/theme/VeskChrome.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace tessarine {

namespace {

// Exponent of the superellipse corner: 2 would be a circle; above 2 the curvature
// falls to zero where the corner meets the edge, so the edge flows into the corner.
constexpr qreal kExponent = 3.0;
// How far along each edge the corner curve starts, in circular radii: with this
// extent the curve crosses the diagonal where a circular corner of the radius would.
constexpr qreal kExtentPerRadius = 1.42;
constexpr int kSegmentsPerCorner = 24;

// One quarter of the unit superellipse (half-axis 1), sampled once: each point with
// the outward unit normal there, from polar angle 0 (along +x) to pi/2 (along +y).
struct CornerSample {
    QPointF point;
    QPointF normal;
};

const std::array<CornerSample, kSegmentsPerCorner + 1>& unitQuarter()
{
    static const std::array<CornerSample, kSegmentsPerCorner + 1> samples = [] {
        std::array<CornerSample, kSegmentsPerCorner + 1> quarter{};
        for (int i = 0; i <= kSegmentsPerCorner; ++i) {
            const qreal angle = (M_PI / 2) * i / kSegmentsPerCorner;
            const qreal c = std::cos(angle);
            const qreal s = std::sin(angle);
            const qreal r = 1.0 / std::pow(std::pow(c, kExponent) + std::pow(s, kExponent), 1.0 / kExponent);
            const QPointF point(r * c, r * s);
            // The gradient of |x|^n + |y|^n points outwards.
            const QPointF gradient(std::pow(point.x(), kExponent - 1), std::pow(point.y(), kExponent - 1));
            const qreal length = std::hypot(gradient.x(), gradient.y());
            quarter[size_t(i)] = {point, length > 0 ? gradient / length : QPointF()};
        }
        return quarter;
    }();
    return samples;
}

// Appends one corner, from the end of one edge to the start of the next. `centre` is
// the superellipse's centre; `quadrant` 0 to 3 turns the quarter clockwise from the
// top-right corner; the points lie `inset` inside the curve.
void appendCorner(QPainterPath& path, const QPointF& centre, qreal extent, int quadrant, qreal inset)
{
    const auto& quarter = unitQuarter();
    for (int i = 0; i <= kSegmentsPerCorner; ++i) {
        // Top-right runs from angle -pi/2 to 0, i.e. the unit quarter backwards and mirrored.
        const int index = (quadrant % 2 == 0) ? kSegmentsPerCorner - i : i;
        const CornerSample& sample = quarter[size_t(index)];
        QPointF point = sample.point * extent - sample.normal * inset;
        switch (quadrant) {
        case 0:  // top right: +x, -y
            point.setY(-point.y());
            break;
        case 1:  // bottom right: +x, +y
            break;
        case 2:  // bottom left: -x, +y
            point.setX(-point.x());
            break;
        default:  // top left: -x, -y
            point = -point;
            break;
        }
        path.lineTo(centre + point);
    }
}

// The outline of the shape of `rect` and `radius`, or the parallel curve `inset` inside it.
QPainterPath roundedOutline(const QRectF& rect, qreal radius, qreal inset)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (r.width() <= 2 * inset || r.height() <= 2 * inset)
        return path;
    const qreal extent = std::clamp(radius * kExtentPerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    if (extent <= inset) {
        path.addRect(r.adjusted(inset, inset, -inset, -inset));
        return path;
    }
    // Clockwise from the top edge, in screen coordinates (y grows downwards).
    path.moveTo(r.left() + extent, r.top() + inset);
    path.lineTo(r.right() - extent, r.top() + inset);
    appendCorner(path, {r.right() - extent, r.top() + extent}, extent, 0, inset);
    path.lineTo(r.right() - inset, r.bottom() - extent);
    appendCorner(path, {r.right() - extent, r.bottom() - extent}, extent, 1, inset);
    path.lineTo(r.left() + extent, r.bottom() - inset);
    appendCorner(path, {r.left() + extent, r.bottom() - extent}, extent, 2, inset);
    path.lineTo(r.left() + inset, r.top() + extent);
    appendCorner(path, {r.left() + extent, r.top() + extent}, extent, 3, inset);
    path.closeSubpath();
    return path;
}

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    return roundedOutline(rect, radius, 0);
}

QPainterPath continuousRoundedOutline(const QRectF& rect, qreal radius, qreal inset)
{
    return roundedOutline(rect, radius, inset);
}

void paintFocusRing(QPainter& painter, const QPainterPath& shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    // Stroked on the edge and clipped to the face: the outer half of each pen is cut.
    painter.strokePath(shape, QPen(VeskTheme::withOpacity(Qt::white, 0.9), 7));
    painter.strokePath(shape, QPen(VeskTheme::brandIndigo(), 4));
    painter.restore();
}

void paintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& colour, qreal blurRadius,
                     const QPointF& offset)
{
    if (colour.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(offset);
    // Layers that grow by a pixel each, every one faint, add up to a falloff from
    // the full colour at the edge to nothing at the blur radius.
    const int steps = std::max(1, int(std::ceil(blurRadius)));
    QColor layer = colour;
    layer.setAlphaF(float(colour.alphaF() / steps));
    painter.setBrush(Qt::NoBrush);
    for (int i = steps; i >= 1; --i) {
        painter.setPen(QPen(layer, 2.0 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shape);
    }
    painter.fillPath(shape, colour);
    painter.restore();
}

QPoint popupOrigin(const QRect& anchor, const QSize& size, const QRect& area, int gap, Qt::Edge preferred,
                   Qt::AlignmentFlag across)
{
    int x = across == Qt::AlignRight ? anchor.left() + anchor.width() - size.width()
                                     : anchor.left() + anchor.width() / 2 - size.width() / 2;
    const int above = anchor.top() - size.height() - gap;
    const int below = anchor.top() + anchor.height() + gap;
    if (area.isEmpty())
        return QPoint(x, preferred == Qt::TopEdge ? above : below);
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() - size.width()));
    const bool fitsAbove = above >= area.top();
    const bool fitsBelow = below + size.height() <= area.bottom();
    const bool goesAbove = preferred == Qt::TopEdge ? fitsAbove || !fitsBelow : !fitsBelow;
    return QPoint(x, goesAbove ? above : below);
}

namespace VeskPanelBackdrop {

namespace {

void paintGlow(QPainter& painter, const QPointF& centre, qreal diameter, qreal outerRadius, const QColor& colour)
{
    // The radial gradient runs from radius 8 to the outer radius, clipped to the
    // circle inscribed in the glow's frame.
    QRadialGradient gradient(centre, outerRadius);
    const qreal innerStop = std::clamp(8.0 / outerRadius, 0.0, 1.0);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(innerStop, colour);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

}  // namespace

qreal indigoGlowRadius(qreal width)
{
    return std::max(0.36 * width, 220.0);
}

qreal cyanGlowRadius(qreal width)
{
    return std::max(0.32 * width, 200.0);
}

void paint(QPainter& painter, const QRectF& rect, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque base of the appearance, where the blur would be.
    painter.fillRect(rect, VeskTheme::panelBackdropBase(scheme));

    QLinearGradient tint(rect.topLeft(), rect.bottomLeft());
    tint.setColorAt(0, VeskTheme::panelBackdropTintTop(scheme));
    tint.setColorAt(1, VeskTheme::panelBackdropTintBottom(scheme));
    painter.fillRect(rect, tint);

    // Glows: centred in frames laid from the top-left corner, then shifted.
    const qreal w = rect.width();
    const QPointF origin = rect.topLeft();
    const QSizeF stack(0.65 * w, 260);
    const QSizeF indigoFrame(0.65 * w, 260);
    const QSizeF cyanFrame(0.55 * w, 240);
    const QPointF stackCentre = origin + QPointF(stack.width() / 2, stack.height() / 2);
    const QPointF indigoCentre = stackCentre + QPointF(-0.24 * w, -115);
    const QPointF cyanCentre = stackCentre + QPointF(0.28 * w, -110);
    painter.setClipRect(rect, Qt::IntersectClip);
    paintGlow(painter, indigoCentre, std::min(indigoFrame.width(), indigoFrame.height()), indigoGlowRadius(w),
              VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.16 : 0.10));
    paintGlow(painter, cyanCentre, std::min(cyanFrame.width(), cyanFrame.height()), cyanGlowRadius(w),
              VeskTheme::withOpacity(VeskTheme::brandCyan(), dark ? 0.12 : 0.08));
    painter.restore();
}

}  // namespace VeskPanelBackdrop

namespace VeskWindowBorder {

QLinearGradient hairlineGradient(const QRectF& rect, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, dark ? QColor::fromRgbF(1, 1, 1, 0.24f) : QColor::fromRgbF(1, 1, 1, 0.95f));
    gradient.setColorAt(0.5, dark ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor::fromRgbF(0, 0, 0, 0.10f));
    gradient.setColorAt(1.0, dark ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor::fromRgbF(0, 0, 0, 0.14f));
    return gradient;
}

void paint(QPainter& painter, const QRectF& rect, qreal radius, ColorScheme scheme)
{
    constexpr qreal kWidth = 1.0;
    QPen pen(QBrush(hairlineGradient(rect, scheme)), kWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Along the curve half a line width inside the edge: the clip never cuts it.
    painter.drawPath(continuousRoundedOutline(rect, radius, kWidth / 2));
    painter.restore();
}

}  // namespace VeskWindowBorder

}  // namespace tessarine
