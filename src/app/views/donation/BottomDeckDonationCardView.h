#pragma once

#include "app/brand/DonationPaymentChannel.h"
#include "app/views/donation/DonationZoomPopover.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <QPainterPath>

#include <array>
#include <functional>

class QGraphicsDropShadowEffect;

namespace tessarine {

class AppStore;
class DonationButton;
class DonationFullShowcaseView;

/// The card deck's first card while the donation card is shown: a gradient header
/// with a zoom button, both QR codes side by side, and a button that completes the
/// donation. It has no selected or hovered look, and clicking it selects nothing;
/// clicking the codes or the zoom button opens the showcase in a popover window.
class BottomDeckDonationCardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 286;
    static constexpr qreal cornerRadius = 14;
    static constexpr qreal tileSide = 108;
    static constexpr QSize popoverContentSize{440, 310};

    explicit BottomDeckDonationCardView(AppStore& store, QWidget* parent = nullptr);
    ~BottomDeckDonationCardView() override;

    bool showZoomPopover() const { return m_showZoomPopover; }
    /// Opens or closes the zoom popover; the popover closing by itself (a click
    /// elsewhere, Esc) sets it back to false.
    void setShowZoomPopover(bool show);
    /// The open popover window; null while it is closed.
    DonationZoomPopover* zoomPopover() const { return m_popover; }

    DonationButton* zoomButton() const { return m_zoomButton; }
    DonationButton* removeButton() const { return m_removeButton; }
    /// The row of both codes, whose click opens the popover.
    QRectF codeRowRect() const { return m_codeRow; }
    QRectF tileRect(DonationPaymentChannel channel) const;
    QRectF headerRect() const { return m_header; }
    /// The drop shadow under the card, following the appearance.
    QGraphicsDropShadowEffect* shadow() const { return m_shadow; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void showZoomPopoverChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void relayout();
    void applyScheme();
    qreal headerHeight() const;
    qreal footerHeight() const;
    qreal captionHeight() const;

    QPointer<AppStore> m_store;
    bool m_showZoomPopover = false;
    QPointer<DonationZoomPopover> m_popover;
    DonationButton* m_zoomButton;
    DonationButton* m_removeButton;
    QGraphicsDropShadowEffect* m_shadow;
    QRectF m_header;
    QRectF m_codeRow;
    std::array<QRectF, 2> m_tiles;
    std::array<QRectF, 2> m_captions;
    QRectF m_footerText;
};

}  // namespace tessarine
