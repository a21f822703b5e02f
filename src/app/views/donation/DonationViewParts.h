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

/// The donation views' buttons: a label (a symbol, a text or both) on a painted
/// ground, drawn without the desktop's bezel. The help text is the tooltip.
class DonationButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look {
        capsule,      ///< primary colour at 0.09 in a capsule (the plain remove buttons)
        glassSquare,  ///< white at 0.22 in a small rounded rectangle (zoom, on the gradient)
        prominent,    ///< filled with the desktop's pink, white label (the showcase)
    };

    DonationButton(Look look, const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                   QMarginsF padding, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    Look look() const { return m_look; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    qreal symbolSide() const;
    qreal spacing() const;

    Look m_look;
    QString m_symbol;
    qreal m_points;
    QFont::Weight m_weight;
    QMarginsF m_padding;
    bool m_hovered = false;
};

}  // namespace tessarine

namespace tessarine {

/// A symbol and a text side by side in one colour, as a label (not clickable).
class DonationSymbolLabel final : public QWidget {
    Q_OBJECT
public:
    DonationSymbolLabel(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                        std::function<QColor(ColorScheme)> colour, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    const QString& text() const { return m_text; }
    QColor colour() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    qreal m_points;
    QFont::Weight m_weight;
    std::function<QColor(ColorScheme)> m_colour;
};

}  // namespace tessarine
