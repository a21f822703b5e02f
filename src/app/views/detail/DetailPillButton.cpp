#include "app/views/detail/DetailPillButton.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

namespace tessarine {

DetailPillButton::DetailPillButton(Style style, const QString& symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_symbol(symbol)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keyboard in the panel's search field.
    setFocusPolicy(Qt::TabFocus);
    setFont(labelFont());
    if (m_style == Style::prominent) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(VeskTheme::withOpacity(VeskTheme::brandIndigo(), 0.3));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
    }
}

QFont DetailPillButton::labelFont() const
{
    return ListLayoutStyle::font(11.5, m_style == Style::prominent ? QFont::DemiBold : QFont::Medium);
}

QSize DetailPillButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal padX = m_style == Style::prominent ? 11 : 9;
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(11.5));
    return QSize(int(std::ceil(padX * 2 + symbol + 4 + metrics.horizontalAdvance(text()))),
                 int(std::ceil(metrics.height() + 10)));
}

void DetailPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme current = Appearance::shared().colorScheme();
    const QRectF box(rect());
    const QPainterPath shape = continuousRoundedRect(box, 8);
    QColor ink;
    if (m_style == Style::prominent) {
        painter.fillPath(shape, VeskTheme::brandGradient(box));
        ink = Qt::white;
    } else {
        painter.fillPath(shape, VeskTheme::elevatedControlFill(current));
        ListLayoutStyle::strokeInside(painter, box, 8, VeskTheme::hairlineColor(current));
        ink = VeskTheme::primaryLabel(current);
    }
    if (isDown())
        painter.fillPath(shape, VeskTheme::withOpacity(Qt::black, 0.12));
    if (hasFocus())
        paintFocusRing(painter, shape);
    const qreal padX = m_style == Style::prominent ? 11 : 9;
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(11.5));
    SymbolGlyphs::paint(painter, QRectF(padX, (box.height() - symbol) / 2, symbol, symbol), m_symbol, ink);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(padX + symbol + 4, 0, box.width() - padX * 2 - symbol - 4, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace tessarine
