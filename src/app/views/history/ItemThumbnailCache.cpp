#include "app/views/history/ItemThumbnailCache.h"

#include "core/capture/ImageDecoder.h"
#include "core/capture/PasteboardExtractor.h"

#include <QMetaObject>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace tessarine {

namespace {

/// Crops the centre square and scales it to `side` (fill, like an aspect-fill tile).
QImage squareTile(const QImage& image, int side)
{
    if (image.isNull() || side <= 0)
        return QImage();
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const int x = (scaled.width() - side) / 2;
    const int y = (scaled.height() - side) / 2;
    return scaled.copy(x, y, side, side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

ItemThumbnailCache::ItemThumbnailCache(int tileSidePx, qint64 capacityBytes, QObject* parent)
    : QObject(parent), m_tileSidePx(tileSidePx), m_capacityBytes(capacityBytes)
{
    // Two decoders keep the main thread and the other views responsive.
    m_pool.setMaxThreadCount(2);
    m_images.setMaxCost(capacityBytes);
}

ItemThumbnailCache::~ItemThumbnailCache()
{
    // No decoder may outlive the object it reports to.
    m_pool.clear();
    m_pool.waitForDone();
}

void ItemThumbnailCache::request(const ClipboardItemRecord& item)
{
    if (!item.thumbnailPNG || item.thumbnailPNG->isEmpty())
        return;
    const QString& id = item.id;
    if (m_images.contains(id) || m_pending.contains(id) || m_failed.contains(id))
        return;
    const QByteArray bytes = *item.thumbnailPNG;
    m_pending.insert(id, bytes);
    const int side = m_tileSidePx;
    m_pool.start([this, id, bytes, side] {
        // Thumbnails are stored at most this large; a larger one (a damaged or foreign
        // row) is held at that size too, and one beyond the thumbnail pixel cap is not decoded.
        QImage image = ImageDecoder::decodeThumbnail(bytes, PasteboardExtractor::thumbnailPixelSize).image;
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage tile = squareTile(image, side);
        QMetaObject::invokeMethod(
            this, [this, id, bytes, image, tile] { finish(id, bytes, image, tile); }, Qt::QueuedConnection);
    });
}

void ItemThumbnailCache::prefetch(const QList<ClipboardItemRecord>& items)
{
    if (!m_shown)
        return;
    for (const ClipboardItemRecord& item : items) {
        if (item.kind == ClipboardItemKind::image)
            request(item);
    }
}

void ItemThumbnailCache::setShown(bool shown)
{
    m_shown = shown;
    m_images.setMaxCost(shown ? m_capacityBytes : std::min(m_capacityBytes, restingCapacityBytes));
}

ItemThumbnailCache::State ItemThumbnailCache::state(const QString& itemID) const
{
    if (m_images.contains(itemID))
        return State::ready;
    if (m_pending.contains(itemID))
        return State::pending;
    if (m_failed.contains(itemID))
        return State::failed;
    return State::none;
}

QImage ItemThumbnailCache::image(const QString& itemID) const
{
    const Decoded* decoded = m_images.object(itemID);
    return decoded ? decoded->image : QImage();
}

QImage ItemThumbnailCache::tile(const QString& itemID) const
{
    const Decoded* decoded = m_images.object(itemID);
    return decoded ? decoded->tile : QImage();
}

void ItemThumbnailCache::finish(const QString& itemID, const QByteArray& source, QImage image, QImage tile)
{
    // A request for other bytes under the same id replaced this one meanwhile.
    const auto pending = m_pending.constFind(itemID);
    if (pending == m_pending.constEnd() || pending.value() != source)
        return;
    m_pending.remove(itemID);
    if (image.isNull()) {
        m_failed.insert(itemID);
    } else {
        const qint64 cost = image.sizeInBytes() + tile.sizeInBytes();
        m_images.insert(itemID, new Decoded{std::move(image), std::move(tile)}, cost);
    }
    Q_EMIT thumbnailReady(itemID);
}

}  // namespace tessarine
