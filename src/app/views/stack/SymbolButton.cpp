#include "app/views/stack/SymbolButton.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"

#include <QPainter>

#include <cmath>

namespace tessarine {

SymbolButton::SymbolButton(const QString& symbol, qreal points, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_points(points)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QSize SymbolButton::sizeHint() const
{
    const int side = int(std::ceil(SymbolGlyphs::pixelSizeForPoints(m_points))) + 4;
    return QSize(side, side);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = VeskTheme::secondaryLabel(Appearance::shared().colorScheme());
    if (isDown())
        colour = VeskTheme::primaryLabel(Appearance::shared().colorScheme());
    const qreal glyph = SymbolGlyphs::pixelSizeForPoints(m_points);
    SymbolGlyphs::paint(painter, QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph), m_symbol, colour);
}

}  // namespace tessarine
