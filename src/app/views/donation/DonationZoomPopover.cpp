#include "app/views/donation/DonationZoomPopover.h"

#include "app/views/donation/BottomDeckDonationCardView.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskChrome.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tessarine {

namespace {

// Between the popover's arrow and the card it points at.
constexpr qreal kPopoverGap = 2;

}  // namespace

DonationZoomPopover::DonationZoomPopover(AppStore& store, QWidget* anchor, std::function<void()> onDismiss)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_showcase(new DonationFullShowcaseView(store, std::move(onDismiss), this))
{
    setObjectName(QStringLiteral("donationZoomPopover"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QSize content = BottomDeckDonationCardView::popoverContentSize;
    setFixedSize(content.width(), content.height() + int(arrowHeight));
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

QRectF DonationZoomPopover::bubbleRect() const
{
    const QSize content = BottomDeckDonationCardView::popoverContentSize;
    return QRectF(0, m_pointsDown ? 0 : arrowHeight, content.width(), content.height());
}

void DonationZoomPopover::placeAt(const QRect& anchorGlobal)
{
    QScreen* screen = QGuiApplication::screenAt(anchorGlobal.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect area =
        screen ? screen->availableGeometry() : QRect(anchorGlobal.topLeft() - QPoint(2000, 2000), QSize(4000, 4000));
    // Above the card (the deck lies along the bottom of the screen), else below it.
    const int aboveTop = anchorGlobal.top() - int(kPopoverGap) - height();
    m_pointsDown = aboveTop >= area.top();
    const int top = m_pointsDown ? aboveTop : anchorGlobal.bottom() + 1 + int(kPopoverGap);
    int left = anchorGlobal.center().x() - width() / 2;
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - width()));
    const qreal margin = cornerRadius + arrowHalfWidth;
    m_arrowX = std::clamp(qreal(anchorGlobal.center().x() - left), margin, width() - margin);
    move(left, top);
    m_showcase->setGeometry(bubbleRect().toRect());
    resizeEvent(nullptr);
}

QPainterPath DonationZoomPopover::outline() const
{
    const QRectF bubble = bubbleRect();
    QPainterPath path = continuousRoundedRect(bubble, cornerRadius);
    QPainterPath arrow;
    if (m_pointsDown) {
        arrow.moveTo(m_arrowX - arrowHalfWidth, bubble.bottom() - 1);
        arrow.lineTo(m_arrowX, bubble.bottom() + arrowHeight);
        arrow.lineTo(m_arrowX + arrowHalfWidth, bubble.bottom() - 1);
    } else {
        arrow.moveTo(m_arrowX - arrowHalfWidth, bubble.top() + 1);
        arrow.lineTo(m_arrowX, bubble.top() - arrowHeight);
        arrow.lineTo(m_arrowX + arrowHalfWidth, bubble.top() + 1);
    }
    arrow.closeSubpath();
    return path.united(arrow);
}

void DonationZoomPopover::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_showcase->setGeometry(bubbleRect().toRect());
    // Without a compositor the window is opaque: the mask keeps its corners round.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

void DonationZoomPopover::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    painter.save();
    painter.setClipPath(shape);
    VeskPanelBackdrop::paint(painter, QRectF(rect()), scheme);
    painter.restore();
    QPen pen(VeskTheme::hairlineColor(scheme), 1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void DonationZoomPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DonationZoomPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

}  // namespace tessarine
