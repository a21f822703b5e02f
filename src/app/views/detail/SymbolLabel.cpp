#include "app/views/detail/SymbolLabel.h"

#include "app/views/theme/SymbolGlyphs.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessarine {

SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& colour,
                         QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_text(text), m_colour(colour)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SymbolLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(font().pointSizeF() * 96.0 / 72.0));
    return QSize(int(std::ceil(symbol + 5 + metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(font().pointSizeF() * 96.0 / 72.0));
    SymbolGlyphs::paint(painter, QRectF(0, (height() - symbol) / 2, symbol, symbol), m_symbol, m_colour);
    painter.setPen(m_colour);
    painter.drawText(QRectF(symbol + 5, 0, width() - symbol - 5, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(m_text, Qt::ElideRight, width() - symbol - 5));
}

}  // namespace tessarine
