#pragma once

#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QCache>
#include <QPixmap>
#include <QSizeF>
#include <QString>

namespace tessarine {

/// What a row's or a card's face is painted from: while all of it stays the same, the
/// painted face can be copied instead of painted again.
struct PaintedFaceInputs {
    ClipboardItemRecord item;
    int position = 0;
    QString relativeTime;
    ItemThumbnailCache::State thumbnail = ItemThumbnailCache::State::none;
    qint64 iconKey = 0;
    ColorScheme scheme = ColorScheme::light;
    QSizeF size;
    qreal devicePixelRatio = 1;

    bool operator==(const PaintedFaceInputs&) const = default;
};

/// Painted faces by item id, costed in KiB: the oldest go first once the cost is over
/// the budget. Scrolling repaints the same rows over and over. Main thread.
class PaintedFaceCache final {
public:
    explicit PaintedFaceCache(qint64 kilobytes);

    /// The face of `id` painted from exactly `inputs`; null when there is none.
    const QPixmap* find(const QString& id, const PaintedFaceInputs& inputs) const;
    /// Keeps `pixmap` as the face of `id` painted from `inputs`; one larger than the whole
    /// budget is not kept.
    void insert(const QString& id, PaintedFaceInputs inputs, const QPixmap& pixmap);

private:
    struct Face {
        PaintedFaceInputs inputs;
        QPixmap pixmap;
    };

    QCache<QString, Face> m_faces;
};

}  // namespace tessarine
