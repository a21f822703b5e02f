#pragma once

#include "app/brand/DonationPaymentChannel.h"
#include "app/views/theme/VeskTheme.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace tessarine {

/// Drawing pieces shared by the donation card, row and showcase.
namespace DonationViewParts {

/// Rose to orange, from the top-left to the bottom-right corner of `rect`.
QLinearGradient donationGradient(const QRectF& rect);

/// How one QR tile is framed.
struct QRTileStyle {
    qreal radius;
    qreal padding;
    qreal borderWidth;
    qreal borderOpacity;
    qreal shadowOpacity = 0;  ///< black; no shadow when 0
    qreal shadowBlur = 0;
    qreal shadowY = 0;
};

/// The image scaled to fit (aspect kept, smoothly) inside `tile` less its padding, on
/// white in a continuous rounded rectangle with an inner border in `accent`.
void paintQRTile(QPainter& painter, const QRectF& tile, const QImage& image, const QColor& accent,
                 const QRTileStyle& style);

/// The caption under a tile: a dot in the channel's colour, `gap` points, then its title,
/// centred in `box`.
struct CaptionStyle {
    qreal dotSize;
    qreal gap;
    qreal points;
};
QSizeF captionSize(DonationPaymentChannel channel, const CaptionStyle& style);
void paintCaption(QPainter& painter, const QRectF& box, DonationPaymentChannel channel, const CaptionStyle& style,
                  const QColor& textColour);

}  // namespace DonationViewParts

}  // namespace tessarine
