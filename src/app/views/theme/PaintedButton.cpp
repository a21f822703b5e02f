#include "app/views/theme/PaintedButton.h"

#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessarine {

namespace {

// Opacity of a plain button while pressed, and while disabled.
constexpr qreal kPressedOpacity = 0.7;
constexpr qreal kDisabledOpacity = 0.45;

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    if (from == to)
        return to;
    // Blend premultiplied, so a fade from transparent keeps the target's hue.
    const QColor a = from.isValid() ? from.toRgb() : QColor(Qt::transparent);
    const QColor b = to.isValid() ? to.toRgb() : QColor(Qt::transparent);
    const qreal alpha = a.alphaF() + (b.alphaF() - a.alphaF()) * t;
    if (alpha <= 0)
        return QColor(Qt::transparent);
    auto channel = [&](qreal x, qreal y) {
        return std::clamp((x * a.alphaF() + (y * b.alphaF() - x * a.alphaF()) * t) / alpha, 0.0, 1.0);
    };
    return QColor::fromRgbF(float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
                            float(channel(a.blueF(), b.blueF())), float(alpha));
}

}  // namespace

PaintedButton::PaintedButton(QWidget* parent) : QAbstractButton(parent)
{
    // Tab reaches it; a click leaves the keyboard where it was (the search field).
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, false);
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_transition, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

ButtonFace PaintedButton::shownFace() const
{
    if (!isInTransition())
        return m_face;
    const qreal t = m_transition.currentValue().toReal();
    ButtonFace shown = m_face;
    shown.symbolColor = mix(m_from.symbolColor.isValid() ? m_from.symbolColor : m_from.foreground,
                            m_face.symbolColor.isValid() ? m_face.symbolColor : m_face.foreground, t);
    shown.dotColor = mix(m_from.dotColor, m_face.dotColor, t);
    shown.fill = mix(m_from.fill, m_face.fill, t);
    shown.border = mix(m_from.border, m_face.border, t);
    shown.foreground = mix(m_from.foreground, m_face.foreground, t);
    return shown;
}

void PaintedButton::setFace(const ButtonFace& face, int transitionMs)
{
    if (face == m_face)
        return;
    const QSizeF before = contentSize();
    const QMarginsF paddingBefore = m_face.padding;
    if (transitionMs > 0 && isVisible() && !face.brandGradientFill && !m_face.brandGradientFill) {
        // A transition interrupted part-way starts again from what is on screen.
        m_from = shownFace();
        m_transition.stop();
        m_transition.setDuration(transitionMs);
        m_transition.start();
    } else {
        m_transition.stop();
    }
    m_face = face;
    if (contentSize() != before || face.padding != paddingBefore)
        updateGeometry();
    update();
}

QSizeF PaintedButton::contentSize() const
{
    qreal width = 0;
    qreal height = 0;
    int parts = 0;
    if (!m_face.symbol.isEmpty()) {
        const qreal glyph = SymbolGlyphs::pixelSizeForPoints(m_face.symbolPoints);
        width += glyph;
        height = std::max(height, glyph);
        ++parts;
    } else if (m_face.dotDiameter > 0) {
        width += m_face.dotDiameter;
        height = std::max(height, m_face.dotDiameter);
        ++parts;
    }
    for (const auto& [text, font] :
         {std::pair{m_face.title, m_face.titleFont}, std::pair{m_face.trailing, m_face.trailingFont}}) {
        if (text.isEmpty())
            continue;
        const QFontMetricsF metrics(font);
        width += metrics.horizontalAdvance(text);
        height = std::max(height, metrics.height());
        ++parts;
    }
    if (parts > 1)
        width += m_face.spacing * (parts - 1);
    return {width, height};
}

QSize PaintedButton::sizeHint() const
{
    const QSizeF content = contentSize();
    return {int(std::ceil(content.width() + m_face.padding.left() + m_face.padding.right())),
            int(std::ceil(content.height() + m_face.padding.top() + m_face.padding.bottom()))};
}

QSize PaintedButton::minimumSizeHint() const
{
    return sizeHint();
}

void PaintedButton::paintEvent(QPaintEvent*)
{
    const ButtonFace face = shownFace();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    else if (isDown())
        painter.setOpacity(kPressedOpacity);

    const QRectF bounds = QRectF(rect());
    const qreal radius = face.shape == ButtonFace::Shape::capsule ? bounds.height() / 2 : face.cornerRadius;
    // A capsule is a circular rounding of half the height; other shapes are continuous.
    QPainterPath shape;
    if (face.shape == ButtonFace::Shape::capsule)
        shape.addRoundedRect(bounds, radius, radius);
    else
        shape = continuousRoundedRect(bounds, radius);
    if (face.brandGradientFill)
        painter.fillPath(shape, VeskTheme::brandGradient(bounds));
    else if (face.fill.alpha() > 0)
        painter.fillPath(shape, face.fill);
    if (face.border.alpha() > 0 && face.borderWidth > 0) {
        const qreal inset = face.borderWidth / 2;
        const QRectF edge = bounds.adjusted(inset, inset, -inset, -inset);
        QPainterPath outline;
        if (face.shape == ButtonFace::Shape::capsule)
            outline.addRoundedRect(edge, edge.height() / 2, edge.height() / 2);
        else
            outline = continuousRoundedOutline(bounds, radius, inset);
        painter.strokePath(outline, QPen(face.border, face.borderWidth));
    }
    if (hasFocus())
        paintFocusRing(painter, shape);

    // The content row is centred in the padded box.
    const QSizeF content = contentSize();
    const QRectF box = bounds.marginsRemoved(face.padding);
    qreal x = box.left() + (box.width() - content.width()) / 2;
    const qreal centreY = box.center().y();
    bool first = true;
    auto advance = [&](qreal width) {
        x += width;
        first = false;
    };
    if (!face.symbol.isEmpty()) {
        const qreal glyph = SymbolGlyphs::pixelSizeForPoints(face.symbolPoints);
        const QColor colour = face.symbolColor.isValid() ? face.symbolColor : face.foreground;
        SymbolGlyphs::paint(painter, QRectF(x, centreY - glyph / 2, glyph, glyph), face.symbol, colour);
        advance(glyph);
    } else if (face.dotDiameter > 0) {
        const qreal d = face.dotDiameter;
        painter.setPen(Qt::NoPen);
        painter.setBrush(face.dotColor);
        painter.drawEllipse(QRectF(x, centreY - d / 2, d, d));
        advance(d);
    }
    painter.setPen(face.foreground);
    for (const auto& [text, font] :
         {std::pair{face.title, face.titleFont}, std::pair{face.trailing, face.trailingFont}}) {
        if (text.isEmpty())
            continue;
        if (!first)
            x += face.spacing;
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text);
        painter.setFont(font);
        painter.drawText(QRectF(x, centreY - metrics.height() / 2, width + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        advance(width);
    }
}

}  // namespace tessarine
