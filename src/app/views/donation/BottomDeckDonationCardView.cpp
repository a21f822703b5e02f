#include "app/views/donation/BottomDeckDonationCardView.h"

#include "app/brand/BrandAssetLoader.h"
#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/donation/DonationButton.h"
#include "app/views/donation/DonationViewParts.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace tessarine {

namespace {

constexpr qreal kHeaderPaddingX = 10;
constexpr qreal kHeaderPaddingY = 7;
constexpr qreal kHeaderSpacing = 6;
constexpr qreal kCodePaddingX = 10;
constexpr qreal kCodePaddingTop = 9;
constexpr qreal kCodeSpacing = 10;
constexpr qreal kTileCaptionSpacing = 5;
constexpr qreal kFooterPaddingX = 10;
constexpr qreal kFooterPaddingBottom = 7;
/// Tiles shrink, never below this, when the deck is too low for them.
constexpr qreal kMinimumTileSide = 48;
/// Between the popover's arrow and the card.
constexpr DonationViewParts::CaptionStyle kCaption{6, 4, 10.5};
constexpr DonationViewParts::QRTileStyle kTile{8, 4, 1.5, 0.45};

const QString kHeaderTitle = QStringLiteral("赞赏支持 Tessarine");
const QString kHeaderSubtitle = QStringLiteral("微信 · 支付宝 扫码投喂");
const QString kFooterText = QStringLiteral("感谢支持独立开发");

QFont headerTitleFont()
{
    return VeskTheme::systemFont(11, QFont::Bold);
}

QFont headerSubtitleFont()
{
    return VeskTheme::systemFont(9.5);
}

QFont footerFont()
{
    return VeskTheme::systemFont(10);
}

}  // namespace

BottomDeckDonationCardView::BottomDeckDonationCardView(AppStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_zoomButton(new DonationButton(DonationButton::Look::glassSquare, "arrow.up.left.and.arrow.down.right"_sym,
                                      QString(), 10, QFont::DemiBold, QMarginsF(4, 4, 4, 4), this)),
      m_removeButton(new DonationButton(DonationButton::Look::capsule, "checkmark.circle.fill"_sym,
                                        QStringLiteral("已赞赏，移除二维码"), 10, QFont::DemiBold,
                                        QMarginsF(7, 3, 7, 3), this)),
      m_shadow(new QGraphicsDropShadowEffect(this))
{
    setObjectName(QStringLiteral("bottomDeckDonationCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(cardWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_zoomButton->setObjectName(QStringLiteral("donationZoomButton"));
    m_zoomButton->setToolTip(QStringLiteral("放大查看赞赏二维码"));
    m_removeButton->setObjectName(QStringLiteral("donationCardRemoveButton"));
    m_removeButton->setToolTip(QStringLiteral("完成赞赏后点击即可永久移除此卡片（可在偏好设置中重新查看）"));
    connect(m_zoomButton, &QAbstractButton::clicked, this, [this] { setShowZoomPopover(true); });
    connect(m_removeButton, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->completeDonationAndRemoveCard();
    });

    m_shadow->setBlurRadius(6);
    m_shadow->setOffset(0, 2);
    setGraphicsEffect(m_shadow);
    applyScheme();

    // Every published change redraws, so a replaced QR image shows at once.
    connect(&store, &AppStore::objectWillChange, this, qOverload<>(&QWidget::update));
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &BottomDeckDonationCardView::applyScheme);
}

BottomDeckDonationCardView::~BottomDeckDonationCardView()
{
    if (m_popover) {
        // The popover goes with the card; it must not report back into a card being destroyed.
        m_popover->disconnect(this);
        delete m_popover.data();
    }
}

void BottomDeckDonationCardView::applyScheme()
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    m_shadow->setColor(QColor::fromRgbF(0, 0, 0, scheme == ColorScheme::dark ? 0.3f : 0.07f));
    update();
}

qreal BottomDeckDonationCardView::headerHeight() const
{
    const qreal texts = QFontMetricsF(headerTitleFont()).height() + QFontMetricsF(headerSubtitleFont()).height();
    const qreal content =
        std::max({SymbolGlyphs::pixelSizeForPoints(11), texts, qreal(m_zoomButton->sizeHint().height())});
    return std::ceil(content + 2 * kHeaderPaddingY);
}

qreal BottomDeckDonationCardView::footerHeight() const
{
    const qreal content = std::max(QFontMetricsF(footerFont()).height(), qreal(m_removeButton->sizeHint().height()));
    return std::ceil(content + kFooterPaddingBottom);
}

qreal BottomDeckDonationCardView::captionHeight() const
{
    qreal height = 0;
    for (const DonationPaymentChannel channel : allDonationPaymentChannels)
        height = std::max(height, DonationViewParts::captionSize(channel, kCaption).height());
    return height;
}

QSize BottomDeckDonationCardView::sizeHint() const
{
    const qreal height =
        headerHeight() + kCodePaddingTop + tileSide + kTileCaptionSpacing + captionHeight() + 8 + footerHeight();
    return QSize(cardWidth, int(std::ceil(height)));
}

QSize BottomDeckDonationCardView::minimumSizeHint() const
{
    const qreal height =
        headerHeight() + kCodePaddingTop + kMinimumTileSide + kTileCaptionSpacing + captionHeight() + footerHeight();
    return QSize(cardWidth, int(std::ceil(height)));
}

QRectF BottomDeckDonationCardView::tileRect(DonationPaymentChannel channel) const
{
    return m_tiles[channel == DonationPaymentChannel::wechat ? 0 : 1];
}

void BottomDeckDonationCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void BottomDeckDonationCardView::relayout()
{
    const qreal w = width();
    const qreal h = height();
    m_header = QRectF(0, 0, w, headerHeight());
    const QSize zoom = m_zoomButton->sizeHint();
    m_zoomButton->setGeometry(int(std::round(w - kHeaderPaddingX - zoom.width())),
                              int(std::round(m_header.center().y() - zoom.height() / 2.0)), zoom.width(),
                              zoom.height());

    const qreal footerTop = h - footerHeight();
    const QSize remove = m_removeButton->sizeHint();
    const qreal footerMiddle = footerTop + (footerHeight() - kFooterPaddingBottom) / 2;
    m_removeButton->setGeometry(int(std::round(w - kFooterPaddingX - remove.width())),
                                int(std::round(footerMiddle - remove.height() / 2.0)), remove.width(), remove.height());
    const qreal footerTextHeight = QFontMetricsF(footerFont()).height();
    m_footerText = QRectF(kFooterPaddingX, footerMiddle - footerTextHeight / 2,
                          std::max(0.0, m_removeButton->x() - 8 - kFooterPaddingX), footerTextHeight);

    // The code row takes what the header and the footer leave; both columns share its width.
    m_codeRow = QRectF(0, m_header.bottom(), w, std::max(0.0, footerTop - m_header.bottom()));
    const QRectF inner = m_codeRow.adjusted(kCodePaddingX, kCodePaddingTop, -kCodePaddingX, 0);
    const qreal columnWidth = std::max(0.0, (inner.width() - kCodeSpacing) / 2);
    const qreal caption = captionHeight();
    const qreal side =
        std::max(kMinimumTileSide, std::min({tileSide, columnWidth, inner.height() - kTileCaptionSpacing - caption}));
    const qreal stackHeight = side + kTileCaptionSpacing + caption;
    const qreal top = inner.top() + std::max(0.0, (inner.height() - stackHeight) / 2);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const qreal columnLeft = inner.left() + qreal(i) * (columnWidth + kCodeSpacing);
        m_tiles[i] = QRectF(columnLeft + (columnWidth - side) / 2, top, side, side);
        m_captions[i] = QRectF(columnLeft, top + side + kTileCaptionSpacing, columnWidth, caption);
    }
    update();
}

void BottomDeckDonationCardView::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());
    const QPainterPath shape = continuousRoundedRect(bounds, cornerRadius);

    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(bounds, VeskTheme::cardFill(scheme));
    // Header on the donation gradient; the clip rounds its top corners.
    painter.fillRect(m_header, DonationViewParts::donationGradient(m_header));
    const qreal heart = SymbolGlyphs::pixelSizeForPoints(11);
    const QRectF heartBox(kHeaderPaddingX, m_header.center().y() - heart / 2, heart, heart);
    SymbolGlyphs::paint(painter, heartBox, "heart.fill"_sym, Qt::white);
    const QFontMetricsF titleMetrics(headerTitleFont());
    const QFontMetricsF subtitleMetrics(headerSubtitleFont());
    const qreal textLeft = heartBox.right() + kHeaderSpacing;
    const qreal textWidth = std::max(0.0, m_zoomButton->x() - kHeaderSpacing - textLeft);
    const qreal textTop = m_header.center().y() - (titleMetrics.height() + subtitleMetrics.height()) / 2;
    painter.setPen(Qt::white);
    painter.setFont(headerTitleFont());
    painter.drawText(QRectF(textLeft, textTop, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(kHeaderTitle, Qt::ElideRight, textWidth));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.88f));
    painter.setFont(headerSubtitleFont());
    painter.drawText(QRectF(textLeft, textTop + titleMetrics.height(), textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(kHeaderSubtitle, Qt::ElideRight, textWidth));

    // Codes. No cache: a replaced image file shows at the next redraw.
    const QString dataFolder = m_store ? m_store->dataFolder() : QString();
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const DonationPaymentChannel channel = allDonationPaymentChannels[i];
        DonationViewParts::paintQRTile(painter, m_tiles[i], BrandAssetLoader::qrImage(channel, dataFolder),
                                       accentColor(channel), kTile);
        DonationViewParts::paintCaption(painter, m_captions[i], channel, kCaption, VeskTheme::primaryLabel(scheme));
    }

    const QFontMetricsF footerMetrics(footerFont());
    painter.setFont(footerFont());
    painter.setPen(VeskTheme::secondaryLabel(scheme));
    painter.drawText(m_footerText, Qt::AlignLeft | Qt::AlignVCenter,
                     footerMetrics.elidedText(kFooterText, Qt::ElideRight, m_footerText.width()));
    painter.restore();

    ListLayoutStyle::strokeInside(painter, bounds, cornerRadius,
                                  VeskTheme::withOpacity(VeskTheme::systemPink(scheme), 0.38), 1.2);
}

void BottomDeckDonationCardView::mousePressEvent(QMouseEvent* event)
{
    // The card takes every click so that the deck behind it never changes the selection.
    event->accept();
    if (event->button() == Qt::LeftButton && m_codeRow.contains(event->position()))
        setShowZoomPopover(true);
}

void BottomDeckDonationCardView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void BottomDeckDonationCardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Nothing to paste here; a double click is only a click.
    event->accept();
}

void BottomDeckDonationCardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The popover belongs to the card on screen; a hidden card takes it away.
    if (!event->spontaneous())
        setShowZoomPopover(false);
}

void BottomDeckDonationCardView::setShowZoomPopover(bool show)
{
    if (show == m_showZoomPopover)
        return;
    m_showZoomPopover = show;
    if (show && m_store) {
        QPointer<BottomDeckDonationCardView> self(this);
        auto* popover = new DonationZoomPopover(*m_store, this, [self] {
            if (self)
                self->setShowZoomPopover(false);
        });
        m_popover = popover;
        connect(popover, &DonationZoomPopover::closed, this, [this, popover] {
            if (m_popover == popover)
                setShowZoomPopover(false);
        });
        popover->placeAt(QRect(mapToGlobal(QPoint(0, 0)), size()));
        popover->show();
        popover->raise();
    } else if (!show && m_popover) {
        DonationZoomPopover* popover = m_popover;
        m_popover.clear();
        popover->disconnect(this);
        popover->hide();
        // Closing may start inside the popover's own button; it goes once that returns.
        popover->deleteLater();
    }
    Q_EMIT showZoomPopoverChanged(m_showZoomPopover);
}

}  // namespace tessarine
