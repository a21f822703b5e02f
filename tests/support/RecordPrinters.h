#pragma once

#include "core/models/ClipboardModels.h"
#include "support/PrintTo.h"

#include <ostream>
#include <string>

// Readable failure messages for the history records.
namespace tessarine {

namespace printers {

inline std::string text(const QString& s)
{
    return '"' + s.toStdString() + '"';
}

template <typename T>
std::string optional(const std::optional<T>& value)
{
    if (!value)
        return "none";
    if constexpr (std::is_same_v<T, QString>)
        return text(*value);
    else if constexpr (std::is_same_v<T, QByteArray>)
        return std::to_string(value->size()) + " bytes";
    else
        return std::to_string(*value);
}

inline std::string date(const QDateTime& d)
{
    return d.isValid() ? d.toUTC().toString(Qt::ISODateWithMs).toStdString() : "invalid";
}

}  // namespace printers

inline void PrintTo(ClipboardItemKind kind, std::ostream* os)
{
    *os << rawValue(kind).toStdString();
}

inline void PrintTo(const ClipboardItemRecord& r, std::ostream* os)
{
    using namespace printers;
    *os << "ClipboardItemRecord{id=" << text(r.id) << " checksum=" << text(r.checksum)
        << " kind=" << rawValue(r.kind).toStdString() << " title=" << optional(r.title)
        << " textPreview=" << text(r.textPreview.left(80)) << " ocrText=" << optional(r.ocrText)
        << " urlString=" << optional(r.urlString) << " colorHex=" << optional(r.colorHex)
        << " filePathsJSON=" << optional(r.filePathsJSON) << " image=" << optional(r.imageWidth) << "x"
        << optional(r.imageHeight) << " chars=" << r.characterCount << " lines=" << r.lineCount
        << " bytes=" << r.byteCount << " source=" << optional(r.sourceBundleID) << "/" << optional(r.sourceAppName)
        << " pinboardID=" << optional(r.pinboardID) << " isPinned=" << r.isPinned
        << " inlinePayload=" << optional(r.inlinePayload) << " externalBlobKey=" << optional(r.externalBlobKey)
        << " thumbnailPNG=" << optional(r.thumbnailPNG) << " isSensitive=" << r.isSensitive
        << " createdAt=" << date(r.createdAt) << " lastUsedAt=" << date(r.lastUsedAt) << " useCount=" << r.useCount
        << "}";
}

inline void PrintTo(const PinboardRecord& r, std::ostream* os)
{
    using namespace printers;
    *os << "PinboardRecord{id=" << text(r.id) << " name=" << text(r.name) << " colorHex=" << text(r.colorHex)
        << " sortOrder=" << r.sortOrder << " createdAt=" << date(r.createdAt) << "}";
}

inline void PrintTo(const StoredPasteboardItem& item, std::ostream* os)
{
    *os << "StoredPasteboardItem{";
    for (auto it = item.representations.cbegin(); it != item.representations.cend(); ++it)
        *os << printers::text(it.key()) << ": " << it.value().size() << " bytes; ";
    *os << "}";
}

inline void PrintTo(const StoredPasteboardPayload& p, std::ostream* os)
{
    *os << "StoredPasteboardPayload{items=[";
    for (const StoredPasteboardItem& item : p.items)
        PrintTo(item, os);
    *os << "] plainTextFallback=" << printers::optional(p.plainTextFallback) << " fileURLStrings=[";
    for (const QString& url : p.fileURLStrings)
        *os << printers::text(url) << " ";
    *os << "]}";
}

}  // namespace tessarine
