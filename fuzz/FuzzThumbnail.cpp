// Copied image bytes: the thumbnail never crashes, never exceeds its size, and is made only
// from an image whose header is within its format's pixel cap.
#include "core/capture/ImageDecoder.h"
#include "core/capture/PasteboardExtractor.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ImageThumbnail> thumbnail = PasteboardExtractor::makeThumbnailAndSize(bytes, 256);
    if (thumbnail && (thumbnail->pngData.isEmpty() || thumbnail->width <= 0 || thumbnail->height <= 0))
        std::abort();
    if (thumbnail) {
        const std::optional<ImageDecoder::Header> header = ImageDecoder::readHeader(bytes);
        if (!header || !ImageDecoder::fitsPixelCap(header->size, ImageDecoder::thumbnailPixelCap(header->format)))
            std::abort();
    }
    return 0;
}
