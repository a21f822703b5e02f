// A whole clipboard as another program offers it: input is split at 0xFF bytes into
// type, data, type, data, … of one item. Extraction never crashes, and a package it makes
// carries a payload that decodes.
#include "core/capture/PasteboardExtractor.h"
#include "core/models/ClipboardModels.h"
#include "core/storage/PayloadPropertyList.h"
#include "core/storage/BlobStore.h"
#include "platform/fake/FakePasteboard.h"

#include <QDateTime>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    static BlobStore blobs(QDir::tempPath() + QStringLiteral("/tessarine-fuzz-extraction-blobs"));
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\xff');
    PasteboardRepresentations item;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        item.append({QString::fromUtf8(parts[i]), parts[i + 1]});
    if (item.isEmpty())
        return 0;
    FakePasteboard pasteboard;
    pasteboard.simulateCopy({item});
    const std::optional<ExtractedClipboardPackage> package =
        PasteboardExtractor::extract(pasteboard, std::nullopt, blobs, PasteboardExtractor::inlinePayloadThresholdBytes,
                                     true, QDateTime::currentDateTimeUtc());
    if (!package)
        return 0;
    const QByteArray payload = package->record.inlinePayload
        ? *package->record.inlinePayload
        : package->externalBlobData.value_or(StreamedBytes()).toByteArray();
    decodePayloadPropertyList(payload);  // throws, and so aborts, when unreadable
    return 0;
}
