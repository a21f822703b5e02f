#include "app/windows/FloatingClipboardPanel.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskChrome.h"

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
                  | (takesKeyboard ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus)),
      m_cornerRadius(cornerRadius),
      m_takesKeyboard(takesKeyboard)
{
    setAttribute(Qt::WA_ShowWithoutActivating, !takesKeyboard);
    setWindowTitle(QStringLiteral("Tessarine"));
    setGeometry(contentRect);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

FloatingClipboardPanel::~FloatingClipboardPanel() = default;

void FloatingClipboardPanel::setContent(QWidget* content, bool drawsChrome)
{
    m_contentDrawsChrome = drawsChrome;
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

void FloatingClipboardPanel::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    updateShape();
}

void FloatingClipboardPanel::setCompositingActive(bool active)
{
    m_compositingActive = active;
    updateShape();
}

void FloatingClipboardPanel::updateShape()
{
    if (m_translucent && m_compositingActive) {
        // The compositor blends the painted, antialiased corners.
        clearMask();
        return;
    }
    // Without a compositor a mask keeps the square corners from showing.
    setMask(QRegion(continuousRoundedRect(QRectF(rect()), m_cornerRadius).toFillPolygon().toPolygon()));
}

void FloatingClipboardPanel::paintEvent(QPaintEvent*)
{
    if (m_contentDrawsChrome)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const ColorScheme scheme = Appearance::shared().colorScheme();
    painter.setClipPath(continuousRoundedRect(bounds, m_cornerRadius));
    VeskPanelBackdrop::paint(painter, bounds, scheme);
    painter.setClipping(false);
    VeskWindowBorder::paint(painter, bounds, m_cornerRadius, scheme);
}

void FloatingClipboardPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateShape();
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
