#include "app/views/panel/ExplanationPopup.h"

#include "app/views/theme/VeskChrome.h"

#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>

namespace tessarine {

ExplanationPopup::ExplanationPopup(QWidget* parent)
    : QLabel(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(12);
    setFixedWidth(width);
    setFont(VeskTheme::systemFont(12));
    applyAppearance(ColorScheme::light);
}

void ExplanationPopup::applyAppearance(ColorScheme scheme)
{
    m_scheme = scheme;
    QPalette palette = VeskTheme::controlPalette(scheme);
    palette.setColor(QPalette::WindowText, VeskTheme::primaryLabel(scheme));
    setPalette(palette);
    update();
}

void ExplanationPopup::openBeside(QWidget* anchor, const QString& text)
{
    setText(text);
    adjustSize();
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QScreen* screen = anchor->screen();
    // Above the banner's button it covers only the filters for a moment; below it would
    // hide the content and its paste buttons.
    move(popupOrigin(anchorRect, size(), screen ? screen->availableGeometry() : QRect(), gap, Qt::TopEdge,
                     Qt::AlignRight));
    show();
    raise();
}

void ExplanationPopup::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        painter.setClipPath(continuousRoundedRect(bounds, cornerRadius));
        VeskPanelBackdrop::paint(painter, bounds, m_scheme);
        painter.setClipping(false);
        VeskWindowBorder::paint(painter, bounds, cornerRadius, m_scheme);
    }
    QLabel::paintEvent(event);
}

void ExplanationPopup::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Without a compositing manager the translucent corners would show black.
    setMask(QRegion(continuousRoundedRect(QRectF(rect()), cornerRadius).toFillPolygon().toPolygon()));
}

}  // namespace tessarine
