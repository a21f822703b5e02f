#include "app/views/donation/DonationFullShowcaseView.h"

#include "app/brand/BrandAssetLoader.h"
#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/donation/DonationButton.h"
#include "app/views/donation/DonationSymbolLabel.h"
#include "app/views/donation/DonationViewParts.h"
#include "app/views/theme/SymbolGlyphs.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessarine {

namespace {

constexpr qreal kHeadingSpacing = 4;
constexpr qreal kTileCaptionSpacing = 8;
constexpr DonationViewParts::CaptionStyle kCaption{8, 5, 13};
constexpr DonationViewParts::QRTileStyle kTile{12, 8, 2, 0.6, 0.08, 6, 2};

QFont headlineFont()
{
    return VeskTheme::systemFont(15, QFont::Bold);
}

QFont explanationFont()
{
    return VeskTheme::systemFont(12);
}

constexpr int kWrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

QColor DonationFullShowcaseView::thanksColor(ColorScheme scheme)
{
    // The bright green of the appearance, darkened where the light backdrop needs it.
    return VeskTheme::legibleOn(VeskTheme::systemGreen(scheme), VeskTheme::panelBackdropColor(scheme));
}

DonationFullShowcaseView::DonationFullShowcaseView(AppStore& store, std::function<void()> onDismissPopover,
                                                   QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_onDismissPopover(std::move(onDismissPopover)),
      m_completeButton(new DonationButton(DonationButton::Look::prominent, "heart.circle.fill"_sym,
                                          QStringLiteral("我已完成赞赏，永久移除主面板二维码"), 12.5, QFont::DemiBold,
                                          QMarginsF(12, 4, 12, 4), this)),
      m_thanksLabel(new DonationSymbolLabel(
          "checkmark.seal.fill"_sym, QStringLiteral("已感谢您的赞赏支持，主面板二维码卡片已移除"), 12, QFont::Medium,
          [](ColorScheme scheme) { return thanksColor(scheme); }, this))
{
    setObjectName(QStringLiteral("donationFullShowcase"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_completeButton->setObjectName(QStringLiteral("donationCompleteButton"));
    m_thanksLabel->setObjectName(QStringLiteral("donationThanksLabel"));
    connect(m_completeButton, &QAbstractButton::clicked, this, &DonationFullShowcaseView::completeDonation);
    // Every published change redraws, so a replaced QR image shows at once.
    connect(&store, &AppStore::objectWillChange, this, [this] {
        syncCompletion();
        update();
    });
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, qOverload<>(&QWidget::update));
    syncCompletion();
}

QWidget* DonationFullShowcaseView::bottomWidget() const
{
    const bool completed = m_store && m_store->settings().hasCompletedDonation;
    return completed ? static_cast<QWidget*>(m_thanksLabel) : static_cast<QWidget*>(m_completeButton);
}

void DonationFullShowcaseView::syncCompletion()
{
    QWidget* shown = bottomWidget();
    // Most announcements leave the completion as it was: nothing to lay out again then.
    if (shown == m_shownBottom)
        return;
    m_shownBottom = shown;
    m_completeButton->setVisible(shown == m_completeButton);
    m_thanksLabel->setVisible(shown == m_thanksLabel);
    // The button and the label differ in size: the block is centred again.
    relayout();
}

void DonationFullShowcaseView::completeDonation()
{
    // Completing may take this view's popover and card away; keep what runs after.
    const std::function<void()> dismiss = m_onDismissPopover;
    if (m_store)
        m_store->completeDonationAndRemoveCard();
    if (dismiss)
        dismiss();
}

DonationFullShowcaseView::Geometry DonationFullShowcaseView::geometryFor(const QSizeF& size) const
{
    Geometry g;
    const qreal innerWidth = std::max(0.0, size.width() - 2 * padding);
    const QFontMetricsF headlineMetrics(headlineFont());
    const QFontMetricsF explanationMetrics(explanationFont());
    const qreal headlineHeight =
        headlineMetrics.boundingRect(QRectF(0, 0, innerWidth, 1e6), kWrapFlags, headline()).height();
    const qreal explanationHeight =
        explanationMetrics.boundingRect(QRectF(0, 0, innerWidth, 1e6), kWrapFlags, explanation()).height();
    qreal captionHeight = 0;
    for (const DonationPaymentChannel channel : allDonationPaymentChannels)
        captionHeight = std::max(captionHeight, DonationViewParts::captionSize(channel, kCaption).height());
    const QSize bottomSize = bottomWidget()->sizeHint();

    const qreal fixedHeight = 2 * padding + headlineHeight + kHeadingSpacing + explanationHeight + spacing
        + kTileCaptionSpacing + captionHeight + spacing + bottomSize.height();
    g.naturalHeight = fixedHeight + tileSide;

    // Short of room (a small popover), the codes give way first, never the texts.
    qreal side = std::min(tileSide, (innerWidth - tileSpacing) / 2);
    if (size.height() < g.naturalHeight)
        side = std::min(side, size.height() - fixedHeight);
    side = std::max(minimumTileSide, side);

    const qreal contentHeight = fixedHeight - 2 * padding + side;
    qreal y = std::max(padding, (size.height() - contentHeight) / 2);
    const qreal left = padding;
    g.headline = QRectF(left, y, innerWidth, headlineHeight);
    y += headlineHeight + kHeadingSpacing;
    g.explanation = QRectF(left, y, innerWidth, explanationHeight);
    y += explanationHeight + spacing;

    const qreal rowWidth = 2 * side + tileSpacing;
    qreal x = (size.width() - rowWidth) / 2;
    for (std::size_t i = 0; i < allDonationPaymentChannels.size(); ++i) {
        g.tiles[i] = QRectF(x, y, side, side);
        // Captions may be wider than their tile; they centre under it.
        g.captions[i] = QRectF(x - tileSpacing / 2, y + side + kTileCaptionSpacing, side + tileSpacing, captionHeight);
        x += side + tileSpacing;
    }
    y += side + kTileCaptionSpacing + captionHeight + spacing;
    g.bottom = QRectF((size.width() - bottomSize.width()) / 2, y, bottomSize.width(), bottomSize.height());
    return g;
}

QRectF DonationFullShowcaseView::tileRect(DonationPaymentChannel channel) const
{
    return m_geometry.tiles[channel == DonationPaymentChannel::wechat ? 0 : 1];
}

int DonationFullShowcaseView::heightForWidth(int width) const
{
    return int(std::ceil(geometryFor(QSizeF(width, 1e6)).naturalHeight));
}

QSize DonationFullShowcaseView::sizeHint() const
{
    const int width = int(std::ceil(2 * padding + 2 * tileSide + tileSpacing + 40));
    return QSize(width, heightForWidth(width));
}

QSize DonationFullShowcaseView::minimumSizeHint() const
{
    const int width = int(std::ceil(2 * padding + 2 * minimumTileSide + tileSpacing));
    return QSize(width, 200);
}

void DonationFullShowcaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DonationFullShowcaseView::relayout()
{
    m_geometry = geometryFor(QSizeF(size()));
    bottomWidget()->setGeometry(m_geometry.bottom.toAlignedRect());
    update();
}

void DonationFullShowcaseView::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setFont(headlineFont());
    painter.setPen(VeskTheme::primaryLabel(scheme));
    painter.drawText(m_geometry.headline, kWrapFlags, headline());
    painter.setFont(explanationFont());
    painter.setPen(VeskTheme::secondaryLabel(scheme));
    painter.drawText(m_geometry.explanation, kWrapFlags, explanation());

    // No cache: a replaced or deleted image file shows at the next redraw.
    const QString dataFolder = m_store ? m_store->dataFolder() : QString();
    for (std::size_t i = 0; i < allDonationPaymentChannels.size(); ++i) {
        const DonationPaymentChannel channel = allDonationPaymentChannels[i];
        DonationViewParts::paintQRTile(painter, m_geometry.tiles[i], BrandAssetLoader::qrImage(channel, dataFolder),
                                       accentColor(channel), kTile);
        DonationViewParts::paintCaption(painter, m_geometry.captions[i], channel, kCaption,
                                        VeskTheme::primaryLabel(scheme));
    }
}

}  // namespace tessarine
