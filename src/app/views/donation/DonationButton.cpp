#include "app/views/donation/DonationButton.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessarine {

DonationButton::DonationButton(Look look, const QString& symbol, const QString& text, qreal points,
                               QFont::Weight weight, QMarginsF padding, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_symbol(symbol), m_points(points), m_weight(weight), m_padding(padding)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keyboard in the panel's search field.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

QFont DonationButton::labelFont() const
{
    return VeskTheme::systemFont(m_points, m_weight);
}

qreal DonationButton::symbolSide() const
{
    return m_symbol.isEmpty() ? 0 : SymbolGlyphs::pixelSizeForPoints(m_points);
}

qreal DonationButton::spacing() const
{
    if (m_symbol.isEmpty() || text().isEmpty())
        return 0;
    return m_look == Look::prominent ? 5 : 3;
}

QSize DonationButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const qreal contentHeight = std::max(symbolSide(), text().isEmpty() ? 0 : metrics.height());
    const qreal width = m_padding.left() + symbolSide() + spacing() + textWidth + m_padding.right();
    const qreal height = m_padding.top() + contentHeight + m_padding.bottom();
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void DonationButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DonationButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DonationButton::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());

    QColor ground;
    QColor label;
    QPainterPath shape;
    switch (m_look) {
    case Look::capsule:
        ground = VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme), isDown() ? 0.18 : m_hovered ? 0.13 : 0.09);
        label = VeskTheme::primaryLabel(scheme);
        shape.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        break;
    case Look::glassSquare:
        ground = QColor::fromRgbF(1, 1, 1, isDown() ? 0.36f : m_hovered ? 0.3f : 0.22f);
        label = Qt::white;
        shape = continuousRoundedRect(bounds, 4);
        break;
    case Look::prominent:
        ground = VeskTheme::systemPink(scheme);
        if (isDown())
            ground = ground.darker(115);
        else if (m_hovered)
            ground = ground.lighter(108);
        label = Qt::white;
        shape = continuousRoundedRect(bounds, 6);
        break;
    }
    painter.fillPath(shape, ground);
    if (hasFocus())
        paintFocusRing(painter, shape);

    const QRectF content = bounds.marginsRemoved(m_padding);
    const QFontMetricsF metrics(labelFont());
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const qreal width = symbolSide() + spacing() + textWidth;
    qreal x = content.center().x() - width / 2;
    if (!m_symbol.isEmpty()) {
        const qreal side = symbolSide();
        SymbolGlyphs::paint(painter, QRectF(x, content.center().y() - side / 2, side, side), m_symbol, label);
        x += side + spacing();
    }
    if (!text().isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(label);
        painter.drawText(QRectF(x, content.top(), std::max(0.0, content.right() - x + 1), content.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

}  // namespace tessarine
