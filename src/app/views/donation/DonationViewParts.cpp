#include "app/views/donation/DonationViewParts.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessarine {

namespace DonationViewParts {

QLinearGradient donationGradient(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.93f, 0.33f, 0.42f));
    gradient.setColorAt(1, QColor::fromRgbF(0.95f, 0.52f, 0.24f));
    return gradient;
}

void paintQRTile(QPainter& painter, const QRectF& tile, const QImage& image, const QColor& accent,
                 const QRTileStyle& style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(tile, style.radius);
    if (style.shadowOpacity > 0) {
        ListLayoutStyle::paintShadow(painter, shape, QColor::fromRgbF(0, 0, 0, float(style.shadowOpacity)),
                                     style.shadowBlur, QPointF(0, style.shadowY));
    }
    painter.fillPath(shape, Qt::white);

    const QRectF area = tile.adjusted(style.padding, style.padding, -style.padding, -style.padding);
    if (!image.isNull() && area.width() > 0 && area.height() > 0) {
        QSizeF size = image.deviceIndependentSize();
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(target, image);
        painter.restore();
    }
    ListLayoutStyle::strokeInside(painter, tile, style.radius, VeskTheme::withOpacity(accent, style.borderOpacity),
                                  style.borderWidth);
    painter.restore();
}

QSizeF captionSize(DonationPaymentChannel channel, const CaptionStyle& style)
{
    const QFontMetricsF metrics(VeskTheme::systemFont(style.points, QFont::DemiBold));
    return QSizeF(style.dotSize + style.gap + metrics.horizontalAdvance(title(channel)),
                  std::max(style.dotSize, metrics.height()));
}

void paintCaption(QPainter& painter, const QRectF& box, DonationPaymentChannel channel, const CaptionStyle& style,
                  const QColor& textColour)
{
    const QSizeF size = captionSize(channel, style);
    const qreal left = box.center().x() - size.width() / 2;
    const qreal middle = box.center().y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentColor(channel));
    painter.drawEllipse(QRectF(left, middle - style.dotSize / 2, style.dotSize, style.dotSize));
    painter.setFont(VeskTheme::systemFont(style.points, QFont::DemiBold));
    painter.setPen(textColour);
    const qreal textLeft = left + style.dotSize + style.gap;
    painter.drawText(QRectF(textLeft, box.top(), std::max(0.0, box.right() - textLeft), box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title(channel));
    painter.restore();
}

}  // namespace DonationViewParts

}  // namespace tessarine
