#include "app/views/theme/ShadowImage.h"

#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/VeskChrome.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace tessarine {

void paintRoundedShadow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal blur,
                        const QPointF& offset)
{
    if (colour.alpha() == 0 || blur <= 0)
        return;
    const QTransform& transform = painter.worldTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF at = transform.map(rect.topLeft()) * ratio;
    // An image laid on whole pixels only gives what painting in place gives.
    if (transform.type() > QTransform::TxTranslate || at.x() != std::round(at.x()) || at.y() != std::round(at.y())) {
        ListLayoutStyle::paintShadow(painter, continuousRoundedRect(rect, radius), colour, blur, offset);
        return;
    }
    // Wide enough for the rings' reach and the move, in whole points.
    const int margin = int(std::ceil(blur + std::max(std::abs(offset.x()), std::abs(offset.y())))) + 1;
    const QString key = QStringLiteral("tessarine-shadow:%1:%2:%3:%4:%5:%6:%7:%8")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(quint64(colour.rgba64()), 0, 16)
                            .arg(blur)
                            .arg(offset.x())
                            .arg(offset.y())
                            .arg(ratio);
    QPixmap shadow;
    if (!QPixmapCache::find(key, &shadow)) {
        const QSizeF size = rect.size() + QSizeF(2 * margin, 2 * margin);
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter onImage(&image);
        ListLayoutStyle::paintShadow(
            onImage, continuousRoundedRect(QRectF(QPointF(margin, margin), rect.size()), radius), colour, blur, offset);
        onImage.end();
        shadow = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, shadow);
    }
    painter.drawPixmap(rect.topLeft() - QPointF(margin, margin), shadow);
}

}  // namespace tessarine
