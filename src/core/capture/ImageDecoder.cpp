#include "core/capture/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace tessarine::ImageDecoder {

namespace {

// The readers' own guard backs up the header check for a decoder that allocates more than
// its header announced; it must hold at least one image at the pixel cap.
void ensureAllocationLimit()
{
    static const bool applied = [] {
        applyAllocationLimit();
        return true;
    }();
    Q_UNUSED(applied);
}

// Without a fixed cap, the format the header names gives it.
Decoded decodeCapped(const QByteArray& bytes, std::optional<qint64> fixedCap, int maxSide)
{
    ensureAllocationLimit();
    Decoded result;
    if (bytes.isEmpty())
        return result;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return result;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);

    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return result;
    result.announcedSize = size;
    if (!fitsPixelCap(size, fixedCap ? *fixedCap : thumbnailPixelCap(reader.format()))) {
        result.outcome = Outcome::tooLarge;
        return result;
    }

    if (maxSide > 0 && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return result;
    // Some decoders ignore the scaled size.
    if (maxSide > 0 && std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    result.outcome = Outcome::decoded;
    result.image = std::move(image);
    return result;
}

}  // namespace

void applyAllocationLimit()
{
    QImageReader::setAllocationLimit(allocationLimitMiB);
}

std::optional<Header> readHeader(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return Header{size, reader.format()};
}

bool fitsPixelCap(QSize size, qint64 maxPixels)
{
    return size.isValid() && qint64(size.width()) * qint64(size.height()) <= maxPixels;
}

qint64 thumbnailPixelCap(const QByteArray& format)
{
    if (format == "jpeg" || format == "jpg" || format == "gif")
        return maxQuickDecodedPixels;
    return maxSlowDecodedPixels;
}

Decoded decode(const QByteArray& bytes, qint64 maxPixels, int maxSide)
{
    return decodeCapped(bytes, maxPixels, maxSide);
}

Decoded decodeThumbnail(const QByteArray& bytes, int maxSide)
{
    return decodeCapped(bytes, std::nullopt, maxSide);
}

}  // namespace tessarine::ImageDecoder
