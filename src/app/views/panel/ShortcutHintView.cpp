#include "app/views/panel/ShortcutHintView.h"

#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessarine {

ShortcutHintView::ShortcutHintView(const QString& keys, const QString& description, QWidget* parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_description(new QLabel(description, this))
{
    m_description->setFont(VeskTheme::systemFont(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF ShortcutHintView::capSize() const
{
    const QFontMetricsF metrics(VeskTheme::monospacedFont(10, QFont::DemiBold));
    return {metrics.horizontalAdvance(m_keys) + 11, metrics.height() + 4};
}

QSize ShortcutHintView::sizeHint() const
{
    const QSizeF cap = capSize();
    const QSize label = m_description->sizeHint();
    return {int(std::ceil(cap.width() + 4.5)) + label.width(), int(std::ceil(std::max<qreal>(cap.height(), label.height())))};
}

void ShortcutHintView::applyAppearance(ColorScheme scheme)
{
    m_scheme = scheme;
    VeskTheme::setTextColor(m_description, VeskTheme::secondaryLabel(scheme));
    update();
}

void ShortcutHintView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = capSize();
    const QRectF cap(0, (height() - size.height()) / 2, size.width(), size.height());
    painter.fillPath(continuousRoundedRect(cap, 4.5), VeskTheme::elevatedControlFill(m_scheme));
    painter.strokePath(continuousRoundedOutline(cap, 4.5, 0.5), QPen(VeskTheme::hairlineColor(m_scheme), 1));
    painter.setFont(VeskTheme::monospacedFont(10, QFont::DemiBold));
    painter.setPen(VeskTheme::primaryLabel(m_scheme));
    painter.drawText(cap, Qt::AlignCenter, m_keys);
}

void ShortcutHintView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize label = m_description->sizeHint();
    m_description->setGeometry(int(std::ceil(capSize().width() + 4.5)), (height() - label.height()) / 2,
                               label.width(), label.height());
}

}  // namespace tessarine
