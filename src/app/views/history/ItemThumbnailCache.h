#pragma once

#include "core/models/ClipboardModels.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace tessarine {

/// Decoded thumbnails of image items, keyed by item id. Each stored thumbnail is
/// decoded once, off the main thread, together with the square tile the list rows
/// show; painting only looks them up. The decoded images are kept within a memory
/// cap (least recently used go first; they are decoded again when asked for), a small
/// one while the view that paints them is hidden.
class ItemThumbnailCache final : public QObject {
    Q_OBJECT
public:
    /// Cap of the decoded images, in bytes.
    static constexpr qint64 defaultCapacityBytes = 48LL * 1024 * 1024;
    /// Cap while the view is hidden: the few painted last stay for the next showing.
    static constexpr qint64 restingCapacityBytes = 4LL * 1024 * 1024;

    /// `tileSidePx`: side of the square row tile in device pixels.
    explicit ItemThumbnailCache(int tileSidePx, qint64 capacityBytes = defaultCapacityBytes, QObject* parent = nullptr);
    ~ItemThumbnailCache() override;

    enum class State { none, pending, ready, failed };

    /// Starts decoding the item's thumbnail unless it is decoded, under way or known
    /// not to decode. Items without a thumbnail are left alone. Main thread.
    void request(const ClipboardItemRecord& item);
    /// Requests every item of `items`, in order (the first ones decode first); nothing
    /// while hidden.
    void prefetch(const QList<ClipboardItemRecord>& items);
    /// Hidden, the cache keeps at most restingCapacityBytes (the least recently used go)
    /// and prefetches nothing; requests still decode. Shown, the full cap returns.
    /// Shown from the start.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    State state(const QString& itemID) const;
    /// The whole decoded thumbnail; null while not decoded.
    QImage image(const QString& itemID) const;
    /// The thumbnail cropped to a square and scaled to the tile; null while not decoded.
    QImage tile(const QString& itemID) const;

    /// True when no decoding is under way.
    bool isIdle() const { return m_pending.isEmpty(); }
    /// Bytes of decoded images held.
    qint64 heldBytes() const { return m_images.totalCost(); }

Q_SIGNALS:
    /// The item's thumbnail was decoded, or turned out not to decode.
    void thumbnailReady(const QString& itemID);

private:
    struct Decoded {
        QImage image;
        QImage tile;
    };
    void finish(const QString& itemID, const QByteArray& source, QImage image, QImage tile);

    int m_tileSidePx;
    qint64 m_capacityBytes;
    bool m_shown = true;
    QThreadPool m_pool;
    QCache<QString, Decoded> m_images;
    /// Thumbnail bytes being decoded, by item id.
    QHash<QString, QByteArray> m_pending;
    QSet<QString> m_failed;
};

}  // namespace tessarine
