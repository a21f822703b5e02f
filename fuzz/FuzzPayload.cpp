// Stored payload bytes (inline rows, blob files): decoding never crashes or expands without
// bound, and whatever decodes encodes to bytes that decode to the same payload.
#include "core/models/ClipboardModels.h"
#include "core/storage/PayloadPropertyList.h"
#include "core/storage/StorageError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StoredPasteboardPayload payload;
    try {
        payload = decodePayloadPropertyList(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    QByteArray encoded;
    try {
        encoded = encodePayloadPropertyList(payload);
    } catch (const StorageError&) {
        return 0;  // a type name that can never be stored
    }
    if (decodePayloadPropertyList(encoded) != payload)
        std::abort();
    return 0;
}
