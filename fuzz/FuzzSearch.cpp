// Typed search text: the statement it builds runs on a small in-memory history without
// an error, whatever the text.
#include "core/storage/BlobStore.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/StorageError.h"

#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

tessarine::ClipboardDatabase& history()
{
    using namespace tessarine;
    static BlobStore blobs(QDir::tempPath() + QStringLiteral("/tessarine-fuzz-search-blobs"));
    static std::unique_ptr<ClipboardDatabase> database = [] {
        auto db = std::make_unique<ClipboardDatabase>(std::nullopt, blobs);
        const QString texts[] = {QStringLiteral("hello world"), QStringLiteral("今天天气很好"),
                                 QStringLiteral("100% _under_ \\back\\ \"quoted\""), QStringLiteral("a")};
        int i = 0;
        for (const QString& text : texts) {
            ClipboardItemRecord record{.id = QStringLiteral("ID-%1").arg(i),
                                       .checksum = QStringLiteral("C-%1").arg(i),
                                       .kind = ClipboardItemKind::text,
                                       .textPreview = text,
                                       .createdAt = QDateTime::currentDateTimeUtc(),
                                       .lastUsedAt = QDateTime::currentDateTimeUtc()};
            db->upsertCapturedPackage(ExtractedClipboardPackage{.record = record});
            ++i;
        }
        return db;
    }();
    return *database;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    const QString query = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        history().searchItems(query, std::nullopt, std::nullopt, false, std::nullopt, 300);
        history().searchItems(query, ClipboardItemKind::text, std::nullopt, true, std::nullopt, 10);
    } catch (const StorageError& error) {
        std::fprintf(stderr, "search failed: %s\n", error.what());
        std::abort();
    }
    return 0;
}
