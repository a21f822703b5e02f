#include "app/views/donation/DonationSymbolLabel.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessarine {

DonationSymbolLabel::DonationSymbolLabel(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                                         std::function<QColor(ColorScheme)> colour, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_text(text), m_points(points), m_weight(weight), m_colour(std::move(colour))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

QColor DonationSymbolLabel::colour() const
{
    return m_colour(Appearance::shared().colorScheme());
}

QSize DonationSymbolLabel::sizeHint() const
{
    const QFontMetricsF metrics(VeskTheme::systemFont(m_points, m_weight));
    const qreal side = SymbolGlyphs::pixelSizeForPoints(m_points);
    return QSize(int(std::ceil(side + 5 + metrics.horizontalAdvance(m_text))),
                 int(std::ceil(std::max(side, metrics.height()))));
}

void DonationSymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = colour();
    const qreal side = SymbolGlyphs::pixelSizeForPoints(m_points);
    SymbolGlyphs::paint(painter, QRectF(0, (height() - side) / 2, side, side), m_symbol, ink);
    painter.setFont(VeskTheme::systemFont(m_points, m_weight));
    painter.setPen(ink);
    painter.drawText(QRectF(side + 5, 0, std::max(0.0, width() - side - 5), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

}  // namespace tessarine
