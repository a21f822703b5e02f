#include "core/storage/PayloadPropertyList.h"

#include "core/storage/BinaryPropertyListWriter.h"
#include "core/storage/StorageError.h"

#include <QString>
#include <QtEndian>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tessarine {

namespace {

const char* const kItemsKey = "items";
const char* const kRepresentationsKey = "representations";
const char* const kPlainTextFallbackKey = "plainTextFallback";
const char* const kFileURLStringsKey = "fileURLStrings";

[[noreturn]] void failDecoding(const char* reason)
{
    throw DecodingError(std::string("Unreadable stored payload: ") + reason);
}

// The stored form is read in place: only the values asked for are copied out, once each (a
// general property-list reader copies every value, the large ones too, before any is used).
// Whatever the bytes describe, a corrupted payload must only fail to decode: the object graph
// is walked first, without recursion, and bytes with a dictionary key holding a NUL
// character, very deep nesting or shared references that would expand without bound (data
// referenced many times is copied each time) are refused.
class BinaryPlistReader final {
public:
    explicit BinaryPlistReader(QByteArrayView bytes) : m_bytes(bytes) {}

    /// Whether the bytes are a binary property list safe to read; nothing else is asked first.
    bool isSafe()
    {
        constexpr qsizetype trailerSize = 32;
        if (m_bytes.size() < 8 + trailerSize)
            return false;
        const qsizetype trailer = m_bytes.size() - trailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_refSize = byteAt(trailer + 7);
        quint64 objectCount = 0, topObject = 0, tableOffset = 0;
        if (!readUnsigned(trailer + 8, 8, objectCount) || !readUnsigned(trailer + 16, 8, topObject)
            || !readUnsigned(trailer + 24, 8, tableOffset))
            return false;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        if (tableOffset < 8 || tableOffset > quint64(trailer) || topObject >= objectCount
            || objectCount > (quint64(trailer) - tableOffset) / quint64(m_offsetSize))
            return false;
        m_objectCount = objectCount;
        m_tableOffset = qsizetype(tableOffset);
        m_top = topObject;

        struct Pending {
            quint64 object;
            int depth;
        };
        std::vector<Pending> stack{{topObject, 1}};
        qsizetype visits = 0;
        while (!stack.empty()) {
            const Pending next = stack.back();
            stack.pop_back();
            if (++visits > kMaxVisits || next.depth > kMaxDepth)
                return false;
            qsizetype position = 0;
            if (!objectOffset(next.object, position))
                return false;
            const int type = byteAt(position) >> 4;
            quint64 count = 0;
            qsizetype refs = 0;
            if (type == 0x4 || type == 0x5 || type == 0x6) {
                // The reader copies an object once per reference: count what it would make.
                if (!containerCount(position, count, refs))
                    return false;
                quint64& budget = type == 0x4 ? m_dataBytes : m_stringUnits;
                budget += count;
                if (budget > quint64(StoredPasteboardPayload::maxDecodedBytes))
                    return false;
                continue;
            }
            if (type != 0xA && type != 0xC && type != 0xD)
                continue;
            if (!containerCount(position, count, refs))
                return false;
            const quint64 refCount = type == 0xD ? count * 2 : count;
            if (count > quint64(m_tableOffset) || quint64(m_tableOffset - refs) / quint64(m_refSize) < refCount)
                return false;
            for (quint64 i = 0; i < refCount; ++i) {
                quint64 child = 0;
                if (!readUnsigned(refs + qsizetype(i) * m_refSize, m_refSize, child) || child >= m_objectCount)
                    return false;
                if (type == 0xD && i < count) {
                    if (!isKeyWithoutNul(child))
                        return false;
                    continue;
                }
                stack.push_back({child, next.depth + 1});
            }
        }
        return true;
    }

    enum class Kind { other, data, string, array, dictionary };

    quint64 top() const { return m_top; }

    Kind kind(quint64 object) const
    {
        switch (header(object).type) {
        case 0x4:
            return Kind::data;
        case 0x5:
        case 0x6:
            return Kind::string;
        case 0xA:
            return Kind::array;
        case 0xD:
            return Kind::dictionary;
        default:
            return Kind::other;
        }
    }

    /// The elements of an array object.
    std::vector<quint64> elements(quint64 array) const
    {
        const Header found = header(array);
        std::vector<quint64> refs;
        refs.reserve(size_t(found.count));
        for (quint64 i = 0; i < found.count; ++i)
            refs.push_back(refAt(found.content, i));
        return refs;
    }

    /// The key and value objects of a dictionary object, in their stored order.
    std::vector<std::pair<quint64, quint64>> entries(quint64 dictionary) const
    {
        const Header found = header(dictionary);
        std::vector<std::pair<quint64, quint64>> pairs;
        pairs.reserve(size_t(found.count));
        for (quint64 i = 0; i < found.count; ++i)
            pairs.emplace_back(refAt(found.content, i), refAt(found.content, found.count + i));
        return pairs;
    }

    /// The value of the first entry of a dictionary object under `key`, if any.
    std::optional<quint64> value(quint64 dictionary, QLatin1StringView key) const
    {
        for (const auto& [keyObject, valueObject] : entries(dictionary)) {
            if (string(keyObject) == key)
                return valueObject;
        }
        return std::nullopt;
    }

    /// A copy of the bytes of a data object; the caller checked its kind.
    QByteArray data(quint64 object) const
    {
        const Header found = header(object);
        return QByteArray(m_bytes.data() + found.content, qsizetype(found.count));
    }

    /// The text of a string object, ASCII (read as UTF-8) or UTF-16; the caller checked its kind.
    QString string(quint64 object) const
    {
        const Header found = header(object);
        if (found.type == 0x5)
            return QString::fromUtf8(m_bytes.data() + found.content, qsizetype(found.count));
        QString text(qsizetype(found.count), Qt::Uninitialized);
        qFromBigEndian<quint16>(m_bytes.data() + found.content, qsizetype(found.count), text.data());
        return text;
    }

private:
    static constexpr int kMaxDepth = 64;
    static constexpr qsizetype kMaxVisits = 1'000'000;

    /// An object's type nibble, its count and where its content starts, read where isSafe()
    /// found every object in bounds.
    struct Header {
        int type = 0;
        quint64 count = 0;
        qsizetype content = 0;
    };

    Header header(quint64 object) const
    {
        Header found;
        qsizetype position = 0;
        if (object >= m_objectCount || !objectOffset(object, position))
            failDecoding("an object lies outside the file");
        found.type = byteAt(position) >> 4;
        if (found.type == 0x4 || found.type == 0x5 || found.type == 0x6 || found.type == 0xA || found.type == 0xD) {
            if (!containerCount(position, found.count, found.content))
                failDecoding("an object's length is unreadable");
            const quint64 unit = found.type == 0x6 ? 2
                : found.type == 0xA                ? quint64(m_refSize)
                : found.type == 0xD                ? 2 * quint64(m_refSize)
                                                   : 1;
            if (found.content > m_tableOffset || found.count > quint64(m_tableOffset - found.content) / unit)
                failDecoding("an object runs past the end of the objects");
        }
        return found;
    }

    quint64 refAt(qsizetype start, quint64 index) const
    {
        quint64 ref = 0;
        if (!readUnsigned(start + qsizetype(index) * m_refSize, m_refSize, ref) || ref >= m_objectCount)
            failDecoding("a reference names no object");
        return ref;
    }

    int byteAt(qsizetype position) const { return static_cast<unsigned char>(m_bytes.at(position)); }

    bool readUnsigned(qsizetype position, int width, quint64& value) const
    {
        if (position < 0 || position + width > m_bytes.size())
            return false;
        value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint64(byteAt(position + i));
        return true;
    }

    bool objectOffset(quint64 object, qsizetype& position) const
    {
        quint64 offset = 0;
        if (!readUnsigned(m_tableOffset + qsizetype(object) * m_offsetSize, m_offsetSize, offset))
            return false;
        if (offset < 8 || offset >= quint64(m_tableOffset))
            return false;
        position = qsizetype(offset);
        return true;
    }

    // Length nibble of a marker, or the integer object that follows it when the nibble is 0xF.
    bool containerCount(qsizetype position, quint64& count, qsizetype& contentStart) const
    {
        count = quint64(byteAt(position) & 0x0F);
        contentStart = position + 1;
        if (count != 0x0F)
            return true;
        if (contentStart >= m_tableOffset || (byteAt(contentStart) >> 4) != 0x1)
            return false;
        const int width = 1 << (byteAt(contentStart) & 0x0F);
        if (width > 8 || !readUnsigned(contentStart + 1, width, count))
            return false;
        contentStart += 1 + width;
        return true;
    }

    bool isKeyWithoutNul(quint64 object) const
    {
        qsizetype position = 0;
        if (!objectOffset(object, position))
            return false;
        const int type = byteAt(position) >> 4;
        if (type != 0x5 && type != 0x6)
            return false;
        quint64 length = 0;
        qsizetype start = 0;
        if (!containerCount(position, length, start))
            return false;
        const quint64 unitSize = type == 0x6 ? 2 : 1;
        if (start > m_tableOffset || length > quint64(m_tableOffset - start) / unitSize)
            return false;
        for (quint64 i = 0; i < length; ++i) {
            const qsizetype at = start + qsizetype(i * unitSize);
            if (type == 0x5 ? byteAt(at) == 0 : (byteAt(at) == 0 && byteAt(at + 1) == 0))
                return false;
        }
        return true;
    }

    QByteArrayView m_bytes;
    quint64 m_dataBytes = 0;
    quint64 m_stringUnits = 0;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    qsizetype m_tableOffset = 0;
    quint64 m_top = 0;
};

StoredPasteboardItem decodeItem(const BinaryPlistReader& reader, quint64 node)
{
    using Kind = BinaryPlistReader::Kind;
    if (reader.kind(node) != Kind::dictionary)
        failDecoding("\"items\" holds a value that is not a dictionary");
    const std::optional<quint64> representations = reader.value(node, QLatin1StringView(kRepresentationsKey));
    if (!representations)
        failDecoding("an item lacks \"representations\"");
    if (reader.kind(*representations) != Kind::dictionary)
        failDecoding("\"representations\" is not a dictionary");
    StoredPasteboardItem item;
    for (const auto& [key, value] : reader.entries(*representations)) {
        if (reader.kind(value) != Kind::data)
            failDecoding("a representation is not data");
        item.representations.insert(reader.string(key), reader.data(value));
    }
    return item;
}

quint64 requiredArray(const BinaryPlistReader& reader, const char* key, const char* missing, const char* mistyped)
{
    const std::optional<quint64> node = reader.value(reader.top(), QLatin1StringView(key));
    if (!node)
        failDecoding(missing);
    if (reader.kind(*node) != BinaryPlistReader::Kind::array)
        failDecoding(mistyped);
    return *node;
}

}  // namespace

namespace {

struct PayloadWriter {
    std::shared_ptr<BinaryPropertyListWriter> writer = std::make_shared<BinaryPropertyListWriter>();
    BinaryPropertyListWriter::Ref top = 0;
};

// The payload's objects, added to a writer that shares their bytes.
PayloadWriter payloadWriter(const StoredPasteboardPayload& payload, const QByteArray* utf8PlainTextFallback)
{
    PayloadWriter made;
    BinaryPropertyListWriter& writer = *made.writer;
    std::vector<BinaryPropertyListWriter::Ref> itemRefs;
    itemRefs.reserve(size_t(payload.items.size()));
    for (const StoredPasteboardItem& item : payload.items) {
        std::vector<std::pair<BinaryPropertyListWriter::Ref, BinaryPropertyListWriter::Ref>> representations;
        representations.reserve(size_t(item.representations.size()));
        for (auto it = item.representations.cbegin(); it != item.representations.cend(); ++it) {
            // Such a key could never be read back.
            if (it.key().contains(QChar(0)))
                throw StorageError("A type identifier holds a NUL character");
            representations.emplace_back(writer.addString(it.key()), writer.addData(it.value()));
        }
        const auto representationsRef = writer.addDictionary(std::move(representations));
        itemRefs.push_back(
            writer.addDictionary({{writer.addString(QLatin1StringView(kRepresentationsKey)), representationsRef}}));
    }
    std::vector<std::pair<BinaryPropertyListWriter::Ref, BinaryPropertyListWriter::Ref>> root;
    root.emplace_back(writer.addString(QLatin1StringView(kItemsKey)), writer.addArray(std::move(itemRefs)));
    if (payload.plainTextFallback) {
        root.emplace_back(writer.addString(QLatin1StringView(kPlainTextFallbackKey)),
                          writer.addString(*payload.plainTextFallback));
    } else if (utf8PlainTextFallback) {
        root.emplace_back(writer.addString(QLatin1StringView(kPlainTextFallbackKey)),
                          writer.addUtf8String(*utf8PlainTextFallback));
    }
    std::vector<BinaryPropertyListWriter::Ref> urlRefs;
    urlRefs.reserve(size_t(payload.fileURLStrings.size()));
    for (const QString& url : payload.fileURLStrings)
        urlRefs.push_back(writer.addString(url));
    root.emplace_back(writer.addString(QLatin1StringView(kFileURLStringsKey)), writer.addArray(std::move(urlRefs)));
    made.top = writer.addDictionary(std::move(root));
    return made;
}

QByteArray encodePayload(const StoredPasteboardPayload& payload, const QByteArray* utf8PlainTextFallback)
{
    const PayloadWriter made = payloadWriter(payload, utf8PlainTextFallback);
    return made.writer->finish(made.top);
}

}  // namespace

QByteArray encodePayloadPropertyList(const StoredPasteboardPayload& payload)
{
    return encodePayload(payload, nullptr);
}

QByteArray encodePayloadPropertyList(const StoredPasteboardPayload& payload, const QByteArray& utf8PlainTextFallback)
{
    if (payload.plainTextFallback)
        throw std::invalid_argument("A payload's plain text given twice");
    return encodePayload(payload, &utf8PlainTextFallback);
}

StreamedBytes streamedPayloadPropertyList(const StoredPasteboardPayload& payload,
                                          const std::optional<QByteArray>& utf8PlainTextFallback)
{
    if (payload.plainTextFallback && utf8PlainTextFallback)
        throw std::invalid_argument("A payload's plain text given twice");
    std::shared_ptr<const PayloadWriter> made = std::make_shared<const PayloadWriter>(
        payloadWriter(payload, utf8PlainTextFallback ? &*utf8PlainTextFallback : nullptr));
    return StreamedBytes(made->writer->size(made->top),
                         [made](const StreamedBytes::Sink& sink) { made->writer->write(made->top, sink); });
}

StoredPasteboardPayload decodePayloadPropertyList(QByteArrayView bytes, PayloadParts parts)
{
    using Kind = BinaryPlistReader::Kind;
    if (bytes.size() < 8 || !bytes.startsWith("bplist00"))
        failDecoding("not a binary property list");
    if (quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        failDecoding("too large");
    BinaryPlistReader reader(bytes);
    if (!reader.isSafe())
        failDecoding("malformed binary property list");
    if (reader.kind(reader.top()) != Kind::dictionary)
        failDecoding("the top object is not a dictionary");

    StoredPasteboardPayload payload;
    const quint64 itemArray = requiredArray(reader, kItemsKey, "\"items\" is missing", "\"items\" is not an array");
    if (parts != PayloadParts::plainTextFallback) {
        const std::vector<quint64> items = reader.elements(itemArray);
        payload.items.reserve(qsizetype(items.size()));
        for (const quint64 item : items)
            payload.items.append(decodeItem(reader, item));
    }

    if (const std::optional<quint64> fallback = reader.value(reader.top(), QLatin1StringView(kPlainTextFallbackKey))) {
        if (reader.kind(*fallback) != Kind::string)
            failDecoding("\"plainTextFallback\" is not a string");
        if (parts != PayloadParts::items)
            payload.plainTextFallback = reader.string(*fallback);
    }

    const quint64 urlArray = requiredArray(reader, kFileURLStringsKey, "\"fileURLStrings\" is missing",
                                           "\"fileURLStrings\" is not an array");
    const std::vector<quint64> urls = reader.elements(urlArray);
    payload.fileURLStrings.reserve(qsizetype(urls.size()));
    for (const quint64 url : urls) {
        if (reader.kind(url) != Kind::string)
            failDecoding("\"fileURLStrings\" holds a non-string");
        payload.fileURLStrings.append(reader.string(url));
    }
    return payload;
}

}  // namespace tessarine
