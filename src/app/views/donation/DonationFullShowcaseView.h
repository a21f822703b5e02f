#pragma once

#include "app/brand/DonationPaymentChannel.h"
#include "app/views/theme/VeskTheme.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>

namespace tessarine {

class AppStore;
class DonationButton;
class DonationSymbolLabel;

/// The large donation view: a heading, both QR codes side by side with their
/// captions, then either the button that completes the donation or, once it is
/// done, a green thank-you line. Grows to the space it is given and centres in it.
/// Shown in the deck card's zoom popover, in the list inspector and in the settings.
class DonationFullShowcaseView final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal padding = 18;
    static constexpr qreal spacing = 16;
    static constexpr qreal tileSide = 156;
    static constexpr qreal tileSpacing = 24;
    /// Tiles never shrink below this when the space is short.
    static constexpr qreal minimumTileSide = 72;

    /// `onDismissPopover` runs after the button completed the donation (the popover
    /// passes one that closes it; the inspector and the settings pass none).
    DonationFullShowcaseView(AppStore& store, std::function<void()> onDismissPopover = {}, QWidget* parent = nullptr);

    DonationButton* completeButton() const { return m_completeButton; }
    DonationSymbolLabel* thanksLabel() const { return m_thanksLabel; }
    /// Where the channel's QR tile lies now, in this widget's coordinates.
    QRectF tileRect(DonationPaymentChannel channel) const;

    /// The thank-you line's colour: the appearance's green, as dark as its size needs.
    static QColor thanksColor(ColorScheme scheme);

    static QString headline() { return QStringLiteral("喜欢 Tessarine 吗？欢迎请作者喝杯咖啡 ☕️"); }
    static QString explanation()
    {
        return QStringLiteral("支持微信支付与支付宝扫码赞赏，完成后点击下方按钮即可永久隐藏主面板二维码");
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry {
        QRectF headline;
        QRectF explanation;
        std::array<QRectF, 2> tiles;
        std::array<QRectF, 2> captions;
        QRectF bottom;
        qreal naturalHeight = 0;
    };
    Geometry geometryFor(const QSizeF& size) const;
    QWidget* bottomWidget() const;
    void relayout();
    void syncCompletion();
    void completeDonation();

    QPointer<AppStore> m_store;
    std::function<void()> m_onDismissPopover;
    DonationButton* m_completeButton;
    DonationSymbolLabel* m_thanksLabel;
    Geometry m_geometry;
    /// The button or the label, as last laid out.
    QWidget* m_shownBottom = nullptr;
};

}  // namespace tessarine
