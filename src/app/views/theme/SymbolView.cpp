#include "app/views/theme/SymbolView.h"

#include "app/views/theme/SymbolGlyphs.h"

#include <QPainter>

#include <cmath>

namespace tessarine {

SymbolView::SymbolView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(const QString& name, qreal points, const QColor& colour)
{
    if (name == m_symbol && points == m_points && colour == m_colour)
        return;
    const bool resized = points != m_points;
    m_symbol = name;
    m_points = points;
    m_colour = colour;
    if (resized)
        updateGeometry();
    update();
}

QSize SymbolView::sizeHint() const
{
    const int side = int(std::ceil(SymbolGlyphs::pixelSizeForPoints(m_points)));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = SymbolGlyphs::pixelSizeForPoints(m_points);
    const QRectF box(QPointF(rect().center()) - QPointF(side / 2, side / 2) + QPointF(0.5, 0.5), QSizeF(side, side));
    SymbolGlyphs::paint(painter, box, m_symbol, m_colour);
}

}  // namespace tessarine
