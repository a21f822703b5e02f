#include "app/views/panel/PanelLogoView.h"

#include "app/views/theme/VeskChrome.h"

#include <QPainter>
#include <QPainterPath>

namespace tessarine {

namespace {

const QString kLogoHelp = QStringLiteral("Tessarine");

}  // namespace

PanelLogoView::PanelLogoView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(int(side), int(side));
    setToolTip(kLogoHelp);
}

void PanelLogoView::setImage(const QImage& image)
{
    m_image = image;
    m_fitted = QImage();
    setVisible(!m_image.isNull());
    update();
}

const QImage& PanelLogoView::fittedImage(qreal devicePixelRatio)
{
    if (m_image.isNull() || (!m_fitted.isNull() && qFuzzyCompare(m_fitted.devicePixelRatio(), devicePixelRatio)))
        return m_fitted;
    const QSize pixels = (QSizeF(side, side) * devicePixelRatio).toSize();
    m_fitted = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_fitted.setDevicePixelRatio(devicePixelRatio);
    m_fitted.fill(Qt::transparent);
    QPainter painter(&m_fitted);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0, 0, side, side);
    QSizeF fitted = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.setClipPath(continuousRoundedRect(target, cornerRadius));
    painter.drawImage(target, m_image);
    painter.end();
    return m_fitted;
}

void PanelLogoView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), fittedImage(devicePixelRatioF()));
}

}  // namespace tessarine
