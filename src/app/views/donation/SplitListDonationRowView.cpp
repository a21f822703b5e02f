#include "app/views/donation/SplitListDonationRowView.h"

#include "app/brand/DonationPaymentChannel.h"
#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/donation/DonationButton.h"
#include "app/views/donation/DonationSymbolLabel.h"
#include "app/views/donation/DonationViewParts.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tessarine {

namespace {

constexpr qreal kPaddingX = 9;
constexpr qreal kPaddingY = 7;
constexpr qreal kSpacing = 9;
constexpr qreal kLineSpacing = 2;
constexpr qreal kServiceSpacing = 6;

const QString kTitle = QStringLiteral("赞赏支持 Tessarine");
const QString kWeChatPay = QStringLiteral("微信支付");
const QString kAlipay = QStringLiteral("支付宝");
const QString kDot = QStringLiteral("·");

QFont titleFont()
{
    return VeskTheme::systemFont(13, QFont::DemiBold);
}

QFont serviceFont()
{
    return VeskTheme::systemFont(10, QFont::Medium);
}

}  // namespace

SplitListDonationRowView::SplitListDonationRowView(AppStore& store, bool isSelected, std::function<void()> onSelect,
                                                   QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_isSelected(isSelected),
      m_onSelect(std::move(onSelect)),
      m_removeButton(new DonationButton(DonationButton::Look::capsule, QString(), QStringLiteral("已赞赏移除"), 10,
                                        QFont::Medium, QMarginsF(6, 3, 6, 3), this))
{
    setObjectName(QStringLiteral("splitListDonationRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    m_removeButton->setObjectName(QStringLiteral("donationRowRemoveButton"));
    m_removeButton->setToolTip(QStringLiteral("移除此赞赏二维码卡片"));
    connect(m_removeButton, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->completeDonationAndRemoveCard();
    });
    connect(&store, &AppStore::objectWillChange, this, qOverload<>(&QWidget::update));
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

void SplitListDonationRowView::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

qreal SplitListDonationRowView::textBlockHeight() const
{
    return QFontMetricsF(titleFont()).height() + kLineSpacing + QFontMetricsF(serviceFont()).height();
}

QSize SplitListDonationRowView::sizeHint() const
{
    const qreal content = std::max({badgeSide, textBlockHeight(), qreal(m_removeButton->sizeHint().height())});
    const qreal textWidth = QFontMetricsF(titleFont()).horizontalAdvance(kTitle);
    const qreal width =
        kPaddingX + badgeSide + kSpacing + textWidth + kSpacing + m_removeButton->sizeHint().width() + kPaddingX;
    return QSize(int(std::ceil(width)), int(std::ceil(content + 2 * kPaddingY)));
}

QSize SplitListDonationRowView::minimumSizeHint() const
{
    return QSize(int(kPaddingX * 2 + badgeSide + kSpacing * 2 + m_removeButton->sizeHint().width() + 40),
                 sizeHint().height());
}

void SplitListDonationRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize button = m_removeButton->sizeHint();
    m_removeButton->setGeometry(int(std::round(width() - kPaddingX - button.width())),
                                int(std::round((height() - button.height()) / 2.0)), button.width(), button.height());
}

void SplitListDonationRowView::mousePressEvent(QMouseEvent* event)
{
    // The whole row, its empty parts included, selects; the button takes its own clicks.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        if (m_onSelect)
            m_onSelect();
        return;
    }
    QWidget::mousePressEvent(event);
}

QColor SplitListDonationRowView::rowFill(bool selected, ColorScheme scheme)
{
    return VeskTheme::withOpacity(VeskTheme::systemPink(scheme), backgroundOpacity(selected));
}

QColor SplitListDonationRowView::serviceColor(DonationPaymentChannel channel, bool selected, ColorScheme scheme)
{
    // The services' brand colours, shaded as far as their small names need on the pink row.
    const QColor list = VeskTheme::composite(VeskTheme::sidebarFill(scheme), VeskTheme::panelBackdropColor(scheme));
    return VeskTheme::legibleOn(accentColor(channel), VeskTheme::composite(rowFill(selected, scheme), list));
}

void SplitListDonationRowView::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());
    const QColor pink = VeskTheme::systemPink(scheme);

    painter.fillPath(continuousRoundedRect(bounds, cornerRadius), rowFill(m_isSelected, scheme));
    ListLayoutStyle::strokeInside(painter, bounds, cornerRadius, VeskTheme::withOpacity(pink, borderOpacity()));

    // Badge.
    const QRectF badge(kPaddingX, (bounds.height() - badgeSide) / 2, badgeSide, badgeSide);
    painter.fillPath(continuousRoundedRect(badge, 7), DonationViewParts::donationGradient(badge));
    const qreal heart = SymbolGlyphs::pixelSizeForPoints(13);
    SymbolGlyphs::paint(painter, QRectF(badge.center() - QPointF(heart / 2, heart / 2), QSizeF(heart, heart)),
                        "heart.fill"_sym, Qt::white);

    // Title and the two services.
    const qreal textLeft = badge.right() + kSpacing;
    const qreal textRight = m_removeButton->geometry().left() - kSpacing;
    const qreal textWidth = std::max(0.0, textRight - textLeft);
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF serviceMetrics(serviceFont());
    const qreal top = (bounds.height() - textBlockHeight()) / 2;

    painter.setFont(titleFont());
    painter.setPen(VeskTheme::primaryLabel(scheme));
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(kTitle, Qt::ElideRight, textWidth));

    const QRectF line(textLeft, top + titleMetrics.height() + kLineSpacing, textWidth, serviceMetrics.height());
    painter.setFont(serviceFont());
    qreal x = line.left();
    const auto drawPart = [&](const QString& text, const QColor& colour) {
        const qreal advance = serviceMetrics.horizontalAdvance(text);
        if (x + advance > line.right() + 0.5)
            return false;
        painter.setPen(colour);
        painter.drawText(QRectF(x, line.top(), advance + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += advance + kServiceSpacing;
        return true;
    };
    if (drawPart(kWeChatPay, serviceColor(DonationPaymentChannel::wechat, m_isSelected, scheme))
        && drawPart(kDot, VeskTheme::secondaryLabel(scheme)))
        drawPart(kAlipay, serviceColor(DonationPaymentChannel::alipay, m_isSelected, scheme));
}

}  // namespace tessarine
