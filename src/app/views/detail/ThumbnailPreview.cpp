#include "app/views/detail/ThumbnailPreview.h"

#include "app/views/theme/VeskChrome.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessarine {

ThumbnailPreview::ThumbnailPreview(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image))
{
    setObjectName(QStringLiteral("inspectorThumbnail"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThumbnailPreview::resizeEvent(QResizeEvent*)
{
    setFixedHeight(fitted(width()).height());
}

void ThumbnailPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = fitted(width());
    const QRectF target((width() - size.width()) / 2.0, 0, size.width(), size.height());
    painter.setClipPath(continuousRoundedRect(target, 8));
    painter.drawImage(target, m_image);
}

QSize ThumbnailPreview::fitted(int width) const
{
    if (m_image.isNull() || width <= 0)
        return QSize(0, 0);
    QSizeF size = m_image.size();
    size.scale(QSizeF(std::min<qreal>(width, size.width() * 4), 280), Qt::KeepAspectRatio);
    return QSize(int(std::round(size.width())), int(std::round(size.height())));
}

}  // namespace tessarine
