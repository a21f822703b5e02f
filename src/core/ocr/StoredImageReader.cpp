#include "core/ocr/StoredImageReader.h"

#include "core/capture/PasteboardExtractor.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/StorageError.h"

namespace tessarine {

StoredImageReader::StoredImageReader(ClipboardDatabase& database) : m_database(&database) {}

std::optional<QByteArray> StoredImageReader::imageBytes(const QString& itemID)
{
    std::lock_guard lock(m_mutex);
    if (m_database == nullptr)
        return std::nullopt;
    try {
        const std::optional<ClipboardItemRecord> item = m_database->fetchItem(itemID);
        if (!item)
            return std::nullopt;
        const std::optional<StoredPasteboardPayload> payload = m_database->loadPayload(*item, PayloadParts::items);
        if (!payload)
            return std::nullopt;
        for (const StoredPasteboardItem& stored : payload->items) {
            for (auto it = stored.representations.cbegin(); it != stored.representations.cend(); ++it) {
                if (PasteboardExtractor::isImageUTI(it.key()))
                    return it.value();
            }
        }
    } catch (const StorageError&) {
        // A deleted blob or an unreadable payload: nothing to recognise.
    }
    return std::nullopt;
}

void StoredImageReader::detach()
{
    std::lock_guard lock(m_mutex);
    m_database = nullptr;
}

}  // namespace tessarine
