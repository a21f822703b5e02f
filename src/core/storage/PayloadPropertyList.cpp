#include "core/storage/PayloadPropertyList.h"

#include "core/storage/BinaryPropertyListWriter.h"
#include "core/storage/StorageError.h"

#include <plist/plist.h>

#include <cstdint>
#include <stdexcept>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace tessarine {

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

const char* const kItemsKey = "items";
const char* const kRepresentationsKey = "representations";
const char* const kPlainTextFallbackKey = "plainTextFallback";
const char* const kFileURLStringsKey = "fileURLStrings";

[[noreturn]] void failDecoding(const char* reason)
{
    throw DecodingError(std::string("Unreadable stored payload: ") + reason);
}

plist_t requiredArray(plist_t dict, const char* key, const char* missing, const char* mistyped)
{
    plist_t node = plist_dict_get_item(dict, key);
    if (!node)
        failDecoding(missing);
    if (plist_get_node_type(node) != PLIST_ARRAY)
        failDecoding(mistyped);
    return node;
}

QString stringValue(plist_t node, const char* what)
{
    if (plist_get_node_type(node) != PLIST_STRING)
        failDecoding(what);
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        failDecoding(what);
    return QString::fromUtf8(text, qsizetype(length));
}

// Visits every key/value pair of a dictionary node.
template <typename Visit>
void forEachDictEntry(plist_t dict, Visit&& visit)
{
    plist_dict_iter rawIter = nullptr;
    plist_dict_new_iter(dict, &rawIter);
    std::unique_ptr<void, FreeDeleter> iter(rawIter);
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, rawIter, &rawKey, &value);
        std::unique_ptr<char, FreeDeleter> key(rawKey);
        if (!value)
            break;
        if (!rawKey)
            failDecoding("dictionary key missing");
        visit(QString::fromUtf8(rawKey), value);
    }
}

// libplist reads whatever the bytes describe: a dictionary key holding a NUL character trips
// an assertion (abort), very deep nesting overflows the stack, and shared references expand
// without bound (data referenced many times is copied each time). A corrupted payload must only fail to decode, so the object graph is walked
// here first, without recursion, and such bytes are refused.
class BinaryPlistGuard final {
public:
    explicit BinaryPlistGuard(const QByteArray& bytes) : m_bytes(bytes) {}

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

private:
    static constexpr int kMaxDepth = 64;
    static constexpr qsizetype kMaxVisits = 1'000'000;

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

    const QByteArray& m_bytes;
    quint64 m_dataBytes = 0;
    quint64 m_stringUnits = 0;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    qsizetype m_tableOffset = 0;
};

StoredPasteboardItem decodeItem(plist_t node)
{
    if (plist_get_node_type(node) != PLIST_DICT)
        failDecoding("\"items\" holds a value that is not a dictionary");
    plist_t representations = plist_dict_get_item(node, kRepresentationsKey);
    if (!representations)
        failDecoding("an item lacks \"representations\"");
    if (plist_get_node_type(representations) != PLIST_DICT)
        failDecoding("\"representations\" is not a dictionary");
    StoredPasteboardItem item;
    forEachDictEntry(representations, [&](const QString& type, plist_t value) {
        if (plist_get_node_type(value) != PLIST_DATA)
            failDecoding("a representation is not data");
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(value, &length);
        if (length > uint64_t(std::numeric_limits<qsizetype>::max()))
            failDecoding("a representation is too large");
        item.representations.insert(type, QByteArray(bytes ? bytes : "", qsizetype(length)));
    });
    return item;
}

}  // namespace

namespace {

QByteArray encodePayload(const StoredPasteboardPayload& payload, const QByteArray* utf8PlainTextFallback)
{
    BinaryPropertyListWriter writer;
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
    return writer.finish(writer.addDictionary(std::move(root)));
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

StoredPasteboardPayload decodePayloadPropertyList(const QByteArray& bytes)
{
    if (bytes.size() < 8 || !bytes.startsWith("bplist00"))
        failDecoding("not a binary property list");
    if (quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        failDecoding("too large");
    if (!BinaryPlistGuard(bytes).isSafe())
        failDecoding("malformed binary property list");
    plist_t rawRoot = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &rawRoot);
    PlistPtr root(rawRoot);
    if (!root)
        failDecoding("not a binary property list");
    if (plist_get_node_type(root.get()) != PLIST_DICT)
        failDecoding("the top object is not a dictionary");

    StoredPasteboardPayload payload;
    plist_t itemArray = requiredArray(root.get(), kItemsKey, "\"items\" is missing", "\"items\" is not an array");
    const uint32_t itemCount = plist_array_get_size(itemArray);
    payload.items.reserve(itemCount);
    for (uint32_t i = 0; i < itemCount; ++i)
        payload.items.append(decodeItem(plist_array_get_item(itemArray, i)));

    if (plist_t fallback = plist_dict_get_item(root.get(), kPlainTextFallbackKey))
        payload.plainTextFallback = stringValue(fallback, "\"plainTextFallback\" is not a string");

    plist_t urlArray = requiredArray(root.get(), kFileURLStringsKey, "\"fileURLStrings\" is missing",
                                     "\"fileURLStrings\" is not an array");
    const uint32_t urlCount = plist_array_get_size(urlArray);
    payload.fileURLStrings.reserve(urlCount);
    for (uint32_t i = 0; i < urlCount; ++i) {
        payload.fileURLStrings.append(
            stringValue(plist_array_get_item(urlArray, i), "\"fileURLStrings\" holds a non-string"));
    }
    return payload;
}

}  // namespace tessarine
