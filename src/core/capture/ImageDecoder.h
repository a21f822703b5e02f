#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace tessarine::ImageDecoder {

/// Most pixels an image may announce and still be decoded at all. A larger copied image is
/// kept and pasted as it is; only its thumbnail and text recognition are skipped.
inline constexpr qint64 maxDecodedPixels = 40'000'000;

/// Most pixels of an image decoded for a thumbnail, by format, so that one decode takes
/// about 100 ms: JPEG (scaled while decoding) and GIF decode 40 Mpx in that time, PNG only
/// about 20 Mpx; formats not measured take the lower figure.
inline constexpr qint64 maxQuickDecodedPixels = maxDecodedPixels;
inline constexpr qint64 maxSlowDecodedPixels = 20'000'000;

/// What Qt's image readers may allocate for one image, in MiB: one 32-bit image of
/// `maxDecodedPixels`, so that the readers' own guard and the pixel cap agree.
inline constexpr int allocationLimitMiB = int((maxDecodedPixels * 4 + (1 << 20) - 1) >> 20);

/// Sets the image readers' allocation limit to `allocationLimitMiB` for the whole program.
/// The program calls it once at start; decode() makes sure of it too. Any thread.
void applyAllocationLimit();

/// What an image's header says, read without decoding a pixel.
struct Header {
    /// Before any stored orientation is applied.
    QSize size;
    /// As Qt's readers name it: "png", "jpeg", "gif", …
    QByteArray format;
};

/// The header of `bytes`; none for bytes that are no image or do not announce a size. Any thread.
std::optional<Header> readHeader(const QByteArray& bytes);

/// Whether a size is within a pixel cap.
bool fitsPixelCap(QSize size, qint64 maxPixels);

/// The thumbnail pixel cap for images of `format`: `maxQuickDecodedPixels` or `maxSlowDecodedPixels`.
qint64 thumbnailPixelCap(const QByteArray& format);

enum class Outcome { decoded, tooLarge, undecodable };

struct Decoded {
    Outcome outcome = Outcome::undecodable;
    /// The header's size; empty when it announced none.
    QSize announcedSize;
    /// Orientation applied; null unless decoded.
    QImage image;
};

/// Decodes `bytes` with their stored orientation applied. The header decides first: an
/// image announcing more than `maxPixels` pixels is `tooLarge` and not decoded at all, one
/// announcing no size is `undecodable`. With `maxSide` > 0 the result's longest side is at
/// most `maxSide`, scaled while decoding where the format can. Any thread.
Decoded decode(const QByteArray& bytes, qint64 maxPixels = maxDecodedPixels, int maxSide = 0);

/// decode() for a thumbnail of at most `maxSide`, capped by thumbnailPixelCap().
Decoded decodeThumbnail(const QByteArray& bytes, int maxSide);

}  // namespace tessarine::ImageDecoder
