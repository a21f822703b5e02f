#include "app/views/history/PaintedFaceCache.h"

#include <algorithm>

namespace tessarine {

PaintedFaceCache::PaintedFaceCache(qint64 kilobytes) : m_faces(kilobytes) {}

const QPixmap* PaintedFaceCache::find(const QString& id, const PaintedFaceInputs& inputs) const
{
    const Face* face = m_faces.object(id);
    return face != nullptr && face->inputs == inputs ? &face->pixmap : nullptr;
}

void PaintedFaceCache::insert(const QString& id, PaintedFaceInputs inputs, const QPixmap& pixmap)
{
    const qint64 kilobytes = std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4 / 1024);
    // The cache deletes what it cannot hold; callers paint from their own copy.
    m_faces.insert(id, new Face{std::move(inputs), pixmap}, kilobytes);
}

}  // namespace tessarine
