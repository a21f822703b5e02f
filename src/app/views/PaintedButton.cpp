#include "app/views/PaintedButton.h"

#include "app/views/SymbolGlyphs.h"
#include "app/views/VeskChrome.h"
#include "app/views/VeskTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessarine {

namespace {

// Opacity of a plain button while pressed, and while disabled.
constexpr qreal kPressedOpacity = 0.7;
constexpr qreal kDisabledOpacity = 0.45;

}  // namespace

PaintedButton::PaintedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

void PaintedButton::setFace(const ButtonFace& face)
{
    if (face == m_face)
        return;
    const QSizeF before = contentSize();
    const QMarginsF paddingBefore = m_face.padding;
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
    for (const auto& [text, font] : {std::pair{m_face.title, m_face.titleFont},
                                     std::pair{m_face.trailing, m_face.trailingFont}}) {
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    else if (isDown())
        painter.setOpacity(kPressedOpacity);

    const QRectF bounds = QRectF(rect());
    const qreal radius = m_face.shape == ButtonFace::Shape::capsule ? bounds.height() / 2 : m_face.cornerRadius;
    // A capsule is a circular rounding of half the height; other shapes are continuous.
    QPainterPath shape;
    if (m_face.shape == ButtonFace::Shape::capsule)
        shape.addRoundedRect(bounds, radius, radius);
    else
        shape = continuousRoundedRect(bounds, radius);
    if (m_face.brandGradientFill)
        painter.fillPath(shape, VeskTheme::brandGradient(bounds));
    else if (m_face.fill.alpha() > 0)
        painter.fillPath(shape, m_face.fill);
    if (m_face.border.alpha() > 0 && m_face.borderWidth > 0) {
        const qreal inset = m_face.borderWidth / 2;
        const QRectF edge = bounds.adjusted(inset, inset, -inset, -inset);
        QPainterPath outline;
        if (m_face.shape == ButtonFace::Shape::capsule)
            outline.addRoundedRect(edge, edge.height() / 2, edge.height() / 2);
        else
            outline = continuousRoundedOutline(bounds, radius, inset);
        painter.strokePath(outline, QPen(m_face.border, m_face.borderWidth));
    }

    // The content row is centred in the padded box.
    const QSizeF content = contentSize();
    const QRectF box = bounds.marginsRemoved(m_face.padding);
    qreal x = box.left() + (box.width() - content.width()) / 2;
    const qreal centreY = box.center().y();
    bool first = true;
    auto advance = [&](qreal width) {
        x += width;
        first = false;
    };
    if (!m_face.symbol.isEmpty()) {
        const qreal glyph = SymbolGlyphs::pixelSizeForPoints(m_face.symbolPoints);
        const QColor colour = m_face.symbolColor.isValid() ? m_face.symbolColor : m_face.foreground;
        SymbolGlyphs::paint(painter, QRectF(x, centreY - glyph / 2, glyph, glyph), m_face.symbol, colour);
        advance(glyph);
    } else if (m_face.dotDiameter > 0) {
        const qreal d = m_face.dotDiameter;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_face.dotColor);
        painter.drawEllipse(QRectF(x, centreY - d / 2, d, d));
        advance(d);
    }
    painter.setPen(m_face.foreground);
    for (const auto& [text, font] : {std::pair{m_face.title, m_face.titleFont},
                                     std::pair{m_face.trailing, m_face.trailingFont}}) {
        if (text.isEmpty())
            continue;
        if (!first)
            x += m_face.spacing;
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text);
        painter.setFont(font);
        painter.drawText(QRectF(x, centreY - metrics.height() / 2, width + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        advance(width);
    }
}

}  // namespace tessarine
