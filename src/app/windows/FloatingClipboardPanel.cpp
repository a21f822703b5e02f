#include "app/windows/FloatingClipboardPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace tessarine {

FloatingClipboardPanel::FloatingClipboardPanel(const QRect& contentRect, int cornerRadius, bool takesKeyboard,
                                               QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                  | (takesKeyboard ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus))
    , m_cornerRadius(cornerRadius)
    , m_takesKeyboard(takesKeyboard)
{
    setAttribute(Qt::WA_ShowWithoutActivating, !takesKeyboard);
    setWindowTitle(QStringLiteral("Tessarine"));
    setGeometry(contentRect);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

FloatingClipboardPanel::~FloatingClipboardPanel() = default;

void FloatingClipboardPanel::setContent(QWidget* content)
{
    if (m_content != nullptr) {
        layout()->removeWidget(m_content);
        delete m_content;
    }
    m_content = content;
    if (m_content != nullptr) {
        layout()->addWidget(m_content);
        setFocusProxy(m_content);
    }
}

void FloatingClipboardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    painter.fillPath(outline, palette().window());
    painter.setPen(QPen(palette().mid().color(), 1));
    painter.drawPath(outline);
}

void FloatingClipboardPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A mask keeps the corners round without a compositor.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void FloatingClipboardPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatingClipboardPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset && event->buttons().testFlag(Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void FloatingClipboardPanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tessarine
