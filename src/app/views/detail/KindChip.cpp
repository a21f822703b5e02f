#include "app/views/detail/KindChip.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/VeskTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessarine {

KindChip::KindChip(const QString& text, const QColor& accent, QWidget* parent)
    : QWidget(parent), m_text(text), m_accent(accent)
{
    setFont(ListLayoutStyle::font(10, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KindChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 12)), int(std::ceil(metrics.height() + 3)));
}

void KindChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal radius = box.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(box, radius, radius);
    const bool dark = Appearance::shared().colorScheme() == ColorScheme::dark;
    painter.fillPath(capsule, VeskTheme::withOpacity(m_accent, dark ? 0.16 : 0.11));
    painter.setPen(m_accent);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

}  // namespace tessarine
