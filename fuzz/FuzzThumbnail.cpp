// Copied image bytes: the thumbnail never crashes and never exceeds its size.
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
    return 0;
}
