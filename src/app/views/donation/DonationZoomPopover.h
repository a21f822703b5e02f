#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace tessarine {

class AppStore;
class DonationFullShowcaseView;

/// The zoom popover: a window above the panel, pointing at the card, that holds the
/// showcase at 440 × 310. A click elsewhere or Esc closes it.
class DonationZoomPopover final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal arrowHeight = 8;
    static constexpr qreal arrowHalfWidth = 9;
    static constexpr qreal cornerRadius = 12;

    DonationZoomPopover(AppStore& store, QWidget* anchor, std::function<void()> onDismiss);

    DonationFullShowcaseView* showcase() const { return m_showcase; }
    /// Places the popover above the anchor (below it when there is no room above),
    /// centred on it and kept on the anchor's screen.
    void placeAt(const QRect& anchorGlobal);
    bool pointsDown() const { return m_pointsDown; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPainterPath outline() const;
    QRectF bubbleRect() const;

    DonationFullShowcaseView* m_showcase;
    bool m_pointsDown = true;
    qreal m_arrowX = 0;
};

}  // namespace tessarine
