#include "core/storage/PayloadPropertyList.h"
#include "core/storage/StorageError.h"
#include "support/RecordPrinters.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

// --- Property-list form -----------------------------------------------------------------------

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

Plist parse(const QByteArray& bytes)
{
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    return Plist(root);
}

QByteArray serialise(plist_t root)
{
    char* buffer = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &buffer, &length);
    QByteArray bytes(buffer, length);
    plist_to_bin_free(buffer);
    return bytes;
}

StoredPasteboardPayload samplePayload()
{
    StoredPasteboardItem rich;
    rich.representations.insert(u"public.utf8-plain-text"_s, u"你好, world"_s.toUtf8());
    rich.representations.insert(u"public.html"_s, QByteArray("<b>hi</b>"));
    StoredPasteboardItem binary;
    binary.representations.insert(u"public.png"_s, QByteArray("\x89PNG\0\0\x01\xff", 8));
    binary.representations.insert(u"com.example.空"_s, QByteArray());
    return StoredPasteboardPayload{
        .items = {rich, binary},
        .plainTextFallback = u"你好, world 👋"_s,
        .fileURLStrings = {u"file:///tmp/a%20b.txt"_s, u"file:///home/我/c"_s},
    };
}

TEST(PayloadPropertyListTest, EncodesAsABinaryPropertyListThatDecodesToTheSamePayload)
{
    const StoredPasteboardPayload payload = samplePayload();
    const QByteArray bytes = encodePayloadPropertyList(payload);
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    EXPECT_EQ(decodePayloadPropertyList(bytes), payload);
}

struct PartsCase {
    const char* name;
    PayloadParts parts;
    bool items;
    bool fallback;
    friend void PrintTo(const PartsCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class PayloadPartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(PayloadPartsTest, DecodesOnlyThePartsAskedForAndTheFileURLs)
{
    const StoredPasteboardPayload full = samplePayload();
    const StoredPasteboardPayload decoded =
        decodePayloadPropertyList(encodePayloadPropertyList(full), GetParam().parts);
    EXPECT_EQ(decoded.items, GetParam().items ? full.items : QList<StoredPasteboardItem>());
    EXPECT_EQ(decoded.plainTextFallback, GetParam().fallback ? full.plainTextFallback : std::nullopt);
    EXPECT_EQ(decoded.fileURLStrings, full.fileURLStrings);
}

INSTANTIATE_TEST_SUITE_P(Cases, PayloadPartsTest,
                         ::testing::Values(PartsCase{"All", PayloadParts::all, true, true},
                                           PartsCase{"Items", PayloadParts::items, true, false},
                                           PartsCase{"PlainTextFallback", PayloadParts::plainTextFallback, false,
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PayloadPropertyListTest, AMistypedFallbackIsRefusedAlsoWhenOnlyTheItemsAreAskedFor)
{
    const Plist root = parse(encodePayloadPropertyList(samplePayload()));
    plist_dict_set_item(root.get(), "plainTextFallback", plist_new_uint(3));
    EXPECT_THROW(decodePayloadPropertyList(serialise(root.get()), PayloadParts::items), DecodingError);
}

TEST(PayloadPropertyListTest, EncodedFormHasTheDocumentedKeysAndValueTypes)
{
    const Plist root = parse(encodePayloadPropertyList(samplePayload()));
    ASSERT_TRUE(root);
    ASSERT_EQ(plist_get_node_type(root.get()), PLIST_DICT);
    EXPECT_EQ(plist_dict_get_size(root.get()), 3u);
    plist_t items = plist_dict_get_item(root.get(), "items");
    ASSERT_EQ(plist_get_node_type(items), PLIST_ARRAY);
    ASSERT_EQ(plist_array_get_size(items), 2u);
    plist_t first = plist_array_get_item(items, 0);
    ASSERT_EQ(plist_get_node_type(first), PLIST_DICT);
    EXPECT_EQ(plist_dict_get_size(first), 1u);
    plist_t representations = plist_dict_get_item(first, "representations");
    ASSERT_EQ(plist_get_node_type(representations), PLIST_DICT);
    plist_t html = plist_dict_get_item(representations, "public.html");
    ASSERT_EQ(plist_get_node_type(html), PLIST_DATA);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(root.get(), "plainTextFallback")), PLIST_STRING);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(root.get(), "fileURLStrings")), PLIST_ARRAY);
}

TEST(PayloadPropertyListTest, AbsentFallbackAndNoItemsEncodeNoKeyAndAnEmptyArray)
{
    const StoredPasteboardPayload payload{.items = {}, .plainTextFallback = std::nullopt, .fileURLStrings = {}};
    const QByteArray bytes = encodePayloadPropertyList(payload);
    const Plist root = parse(bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(plist_dict_get_item(root.get(), "plainTextFallback"), nullptr);
    plist_t items = plist_dict_get_item(root.get(), "items");
    ASSERT_EQ(plist_get_node_type(items), PLIST_ARRAY);
    EXPECT_EQ(plist_array_get_size(items), 0u);
    plist_t urls = plist_dict_get_item(root.get(), "fileURLStrings");
    ASSERT_EQ(plist_get_node_type(urls), PLIST_ARRAY);
    EXPECT_EQ(plist_array_get_size(urls), 0u);

    const StoredPasteboardPayload decoded = decodePayloadPropertyList(bytes);
    EXPECT_EQ(decoded.plainTextFallback, std::nullopt);
    EXPECT_EQ(decoded, payload);
}

TEST(PayloadPropertyListTest, UnknownKeysAreIgnored)
{
    const Plist root = parse(encodePayloadPropertyList(samplePayload()));
    plist_dict_set_item(root.get(), "futureKey", plist_new_uint(7));
    plist_dict_set_item(plist_array_get_item(plist_dict_get_item(root.get(), "items"), 0), "extra",
                        plist_new_string("x"));
    EXPECT_EQ(decodePayloadPropertyList(serialise(root.get())), samplePayload());
}

struct BrokenCase {
    const char* name;
    std::function<QByteArray()> bytes;
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

QByteArray mutated(const std::function<void(plist_t)>& change)
{
    const Plist root = parse(encodePayloadPropertyList(samplePayload()));
    change(root.get());
    return serialise(root.get());
}

const BrokenCase kBrokenCases[] = {
    {"Empty", [] { return QByteArray(); }},
    {"NotAPropertyList", [] { return QByteArray("hello, this is plain text"); }},
    {"XmlPropertyList",
     [] {
         return QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>items</key><array/>"
                           "<key>fileURLStrings</key><array/></dict></plist>");
     }},
    {"TruncatedBinary", [] { return encodePayloadPropertyList(samplePayload()).left(40); }},
    {"MagicOnly", [] { return QByteArray("bplist00"); }},
    {"TopObjectIsAnArray",
     [] {
         plist_t array = plist_new_array();
         QByteArray bytes = serialise(array);
         plist_free(array);
         return bytes;
     }},
    {"MissingItems", [] { return mutated([](plist_t root) { plist_dict_remove_item(root, "items"); }); }},
    {"ItemsNotAnArray",
     [] { return mutated([](plist_t root) { plist_dict_set_item(root, "items", plist_new_string("x")); }); }},
    {"ItemNotADictionary",
     [] {
         return mutated(
             [](plist_t root) { plist_array_append_item(plist_dict_get_item(root, "items"), plist_new_bool(1)); });
     }},
    {"ItemWithoutRepresentations",
     [] {
         return mutated([](plist_t root) {
             plist_dict_remove_item(plist_array_get_item(plist_dict_get_item(root, "items"), 0), "representations");
         });
     }},
    {"RepresentationThatIsAString",
     [] {
         return mutated([](plist_t root) {
             plist_t item = plist_array_get_item(plist_dict_get_item(root, "items"), 0);
             plist_dict_set_item(plist_dict_get_item(item, "representations"), "public.html", plist_new_string("<b>"));
         });
     }},
    {"MissingFileURLStrings",
     [] { return mutated([](plist_t root) { plist_dict_remove_item(root, "fileURLStrings"); }); }},
    {"FileURLStringsHoldingData",
     [] {
         return mutated([](plist_t root) {
             plist_array_append_item(plist_dict_get_item(root, "fileURLStrings"), plist_new_data("x", 1));
         });
     }},
    {"FallbackThatIsNotAString",
     [] { return mutated([](plist_t root) { plist_dict_set_item(root, "plainTextFallback", plist_new_uint(3)); }); }},
};

class BrokenPayloadPropertyListTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPayloadPropertyListTest, DecodingThrowsADecodingError)
{
    EXPECT_THROW(decodePayloadPropertyList(GetParam().bytes()), DecodingError);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPayloadPropertyListTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PayloadPropertyListTest, CorruptedBytesEitherDecodeOrThrowButNeverCrash)
{
    const QByteArray good = encodePayloadPropertyList(samplePayload());
    for (qsizetype position = 0; position < good.size(); ++position) {
        for (const char value : {'\x00', '\xff', '\x7f', '\x0f'}) {
            QByteArray bytes = good;
            bytes[position] = value;
            try {
                decodePayloadPropertyList(bytes);
            } catch (const DecodingError&) {
            }
        }
        try {
            decodePayloadPropertyList(good.left(position));
            ADD_FAILURE() << "a truncated payload of " << position << " bytes decoded";
        } catch (const DecodingError&) {
        }
    }
}

}  // namespace

// Hand-made binary property lists, with 4-byte object references, for shapes no encoder writes.
namespace handmade {

void appendBigEndian(QByteArray& out, quint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

QByteArray marker(int type, quint64 count)
{
    QByteArray out;
    if (count < 15) {
        out.append(char((type << 4) | int(count)));
    } else {
        out.append(char((type << 4) | 0x0F));
        out.append(char(0x13));
        appendBigEndian(out, count, 8);
    }
    return out;
}

QByteArray array(const std::vector<quint64>& refs)
{
    QByteArray out = marker(0xA, refs.size());
    for (quint64 ref : refs)
        appendBigEndian(out, ref, 4);
    return out;
}

QByteArray dict(const std::vector<quint64>& keys, const std::vector<quint64>& values)
{
    QByteArray out = marker(0xD, keys.size());
    for (quint64 ref : keys)
        appendBigEndian(out, ref, 4);
    for (quint64 ref : values)
        appendBigEndian(out, ref, 4);
    return out;
}

QByteArray ascii(const QByteArray& text)
{
    return marker(0x5, text.size()) + text;
}

QByteArray plist(const std::vector<QByteArray>& objects, quint64 top = 0)
{
    QByteArray out("bplist00");
    std::vector<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const quint64 table = out.size();
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, 4);
    out.append(6, '\0');
    out.append(char(4));
    out.append(char(4));
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}

}  // namespace handmade

namespace {

TEST(PayloadPropertyListTest, HandMadeWellFormedPayloadDecodes)
{
    using namespace handmade;
    // {"items": [{"representations": {"public.html": <data "<b>">}}], "fileURLStrings": []}
    const QByteArray bytes = plist({
        dict({1, 2}, {3, 4}),      // 0
        ascii("items"),            // 1
        ascii("fileURLStrings"),   // 2
        array({5}),                // 3
        array({}),                 // 4
        dict({6}, {7}),            // 5
        ascii("representations"),  // 6
        dict({8}, {9}),            // 7
        ascii("public.html"),      // 8
        marker(0x4, 3) + "<b>",    // 9
    });
    StoredPasteboardItem item;
    item.representations.insert(u"public.html"_s, QByteArray("<b>"));
    EXPECT_EQ(decodePayloadPropertyList(bytes),
              (StoredPasteboardPayload{.items = {item}, .plainTextFallback = std::nullopt, .fileURLStrings = {}}));
}

TEST(PayloadPropertyListTest, KeyHoldingANulCharacterIsRefused)
{
    using namespace handmade;
    const QByteArray bytes = plist({
        dict({1, 2}, {3, 4}),
        ascii("items"),
        ascii("fileURLStrings"),
        array({5}),
        array({}),
        dict({6}, {7}),
        ascii("representations"),
        dict({8}, {9}),
        ascii(QByteArray("public\0html", 11)),
        marker(0x4, 3) + "<b>",
    });
    EXPECT_THROW(decodePayloadPropertyList(bytes), DecodingError);
}

TEST(PayloadPropertyListTest, DeeplyNestedBytesAreRefused)
{
    using namespace handmade;
    std::vector<QByteArray> objects;
    const quint64 depth = 100'000;
    for (quint64 i = 0; i + 1 < depth; ++i)
        objects.push_back(array({i + 1}));
    objects.push_back(array({}));
    EXPECT_THROW(decodePayloadPropertyList(plist(objects)), DecodingError);
}

TEST(PayloadPropertyListTest, SharedReferencesThatExpandWithoutBoundAreRefused)
{
    using namespace handmade;
    std::vector<QByteArray> objects;
    const quint64 levels = 40;
    for (quint64 i = 0; i + 1 < levels; ++i)
        objects.push_back(array({i + 1, i + 1}));
    objects.push_back(array({}));
    EXPECT_THROW(decodePayloadPropertyList(plist(objects)), DecodingError);
}

TEST(PayloadPropertyListTest, ObjectThatRefersToItselfIsRefused)
{
    using namespace handmade;
    EXPECT_THROW(decodePayloadPropertyList(plist({array({0})})), DecodingError);
}

}  // namespace

namespace {

// --- Texts holding U+0000 and payloads that would expand -------------------------------------

struct NulTextCase {
    const char* name;
    QString text;
    friend void PrintTo(const NulTextCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const NulTextCase kNulTextCases[] = {
    {"AtTheStart", QString(QChar(0)) + u"after"_s},
    {"InTheMiddle", u"before"_s + QChar(0) + u"after"_s},
    {"AtTheEnd", u"before"_s + QChar(0)},
    {"Alone", QString(QChar(0))},
    {"SeveralWithNonAscii", u"你"_s + QChar(0) + QChar(0) + u"好 👋"_s + QChar(0)},
};

class NulTextRoundTrip : public ::testing::TestWithParam<NulTextCase> {};

TEST_P(NulTextRoundTrip, FallbackAndFileURLStringsKeepEveryCharacter)
{
    StoredPasteboardItem item;
    item.representations.insert(u"public.utf8-plain-text"_s, GetParam().text.toUtf8());
    const StoredPasteboardPayload payload{
        .items = {item},
        .plainTextFallback = GetParam().text,
        .fileURLStrings = {GetParam().text},
    };
    const StoredPasteboardPayload decoded = decodePayloadPropertyList(encodePayloadPropertyList(payload));
    ASSERT_TRUE(decoded.plainTextFallback.has_value());
    EXPECT_EQ(decoded.plainTextFallback->size(), GetParam().text.size());
    EXPECT_EQ(decoded, payload);
}

INSTANTIATE_TEST_SUITE_P(Cases, NulTextRoundTrip, ::testing::ValuesIn(kNulTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PayloadPropertyListTest, ManyAndLargeValuesRoundTripThroughWideCountsAndReferences)
{
    StoredPasteboardItem item;
    for (int i = 0; i < 300; ++i)
        item.representations.insert(u"com.example.type-%1"_s.arg(i), QByteArray(i, char('a' + i % 26)));
    item.representations.insert(u"public.png"_s, QByteArray(70'000, '\x7f'));
    StoredPasteboardPayload payload{
        .items = {item, item}, .plainTextFallback = QString(40'000, u'é'), .fileURLStrings = {}};
    for (int i = 0; i < 1000; ++i)
        payload.fileURLStrings.append(u"file:///tmp/%1"_s.arg(i));
    EXPECT_EQ(decodePayloadPropertyList(encodePayloadPropertyList(payload)), payload);
}

TEST(PayloadPropertyListTest, TypeIdentifierHoldingANulCharacterIsNotEncoded)
{
    StoredPasteboardItem item;
    item.representations.insert(u"public"_s + QChar(0) + u"html"_s, QByteArray("<b>"));
    const StoredPasteboardPayload payload{.items = {item}, .plainTextFallback = std::nullopt, .fileURLStrings = {}};
    EXPECT_THROW(encodePayloadPropertyList(payload), StorageError);
}

}  // namespace

namespace handmade {

// {"items": [{"representations": {"t0": D, "t1": D, ...}}], "fileURLStrings": []} with one data
// object D of `size` bytes behind every key.
QByteArray payloadSharingOneDataObject(int references, qsizetype size)
{
    std::vector<QByteArray> objects{
        dict({1, 2}, {3, 4}), ascii("items"),           ascii("fileURLStrings"), array({5}), array({}),
        dict({6}, {7}),       ascii("representations"),
    };
    std::vector<quint64> keys;
    std::vector<quint64> values;
    const quint64 firstKey = 9;
    const quint64 data = 8;
    for (int i = 0; i < references; ++i) {
        keys.push_back(firstKey + quint64(i));
        values.push_back(data);
    }
    objects.push_back(dict(keys, values));                                  // 7
    objects.push_back(marker(0x4, quint64(size)) + QByteArray(size, 'x'));  // 8
    for (int i = 0; i < references; ++i)
        objects.push_back(ascii("t" + QByteArray::number(i)));
    return plist(objects);
}

}  // namespace handmade

namespace {

TEST(PayloadPropertyListTest, DataSharedByManyReferencesBeyondTheByteCapIsRefused)
{
    // 600 references to one MiB would decode to 600 MiB.
    const QByteArray bytes = handmade::payloadSharingOneDataObject(600, 1024 * 1024);
    EXPECT_LT(bytes.size(), 2 * 1024 * 1024);
    EXPECT_THROW(decodePayloadPropertyList(bytes), DecodingError);
}

TEST(PayloadPropertyListTest, DataSharedByAFewReferencesWithinTheCapDecodes)
{
    const StoredPasteboardPayload decoded = decodePayloadPropertyList(handmade::payloadSharingOneDataObject(3, 1000));
    ASSERT_EQ(decoded.items.size(), 1);
    EXPECT_EQ(decoded.items.first().representations.size(), 3);
    EXPECT_EQ(decoded.items.first().representations.value(u"t2"_s), QByteArray(1000, 'x'));
}

struct StreamedCase {
    const char* name;
    StoredPasteboardPayload payload;
    /// The plain text given as its UTF-8 bytes instead (then not in the payload).
    std::optional<QByteArray> utf8Text;
};

QByteArray repeated(const QByteArray& piece, qsizetype size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += piece;
    return bytes;
}

const StreamedCase kStreamedCases[] = {
    {"Empty", {}, std::nullopt},
    {"AsciiText",
     {.items = {StoredPasteboardItem{{{u"public.utf8-plain-text"_s, "hello"}}}}, .plainTextFallback = u"hello"_s},
     std::nullopt},
    {"TextAsUtf8", {.items = {StoredPasteboardItem{{{u"public.utf8-plain-text"_s, "h\xC3\xA9"}}}}}, "h\xC3\xA9"},
    {"FilesAndSeveralItems",
     {.items = {StoredPasteboardItem{{{u"public.file-url"_s, "file:///a"}, {u"x"_s, "1"}}},
                StoredPasteboardItem{{{u"public.file-url"_s, "file:///b"}}}},
      .fileURLStrings = {u"file:///a"_s, u"file:///b"_s}},
     std::nullopt},
    // Larger than a slice of the writer, in both text forms, with a leading byte-order mark kept.
    {"LargeUtf16Text",
     {.items = {StoredPasteboardItem{{{u"public.html"_s, repeated("<p>ok</p>", 3 << 20)}}}},
      .plainTextFallback = QString::fromUtf8(repeated("\xEF\xBB\xBF\xE6\x95\x8F line\n", 3 << 20))},
     std::nullopt},
    {"LargeUtf8Text",
     {.items = {StoredPasteboardItem{{{u"public.utf8-plain-text"_s, repeated("\xE6\x95\x8F line\n", 3 << 20)}}}}},
     repeated("\xE6\x95\x8F line\n", 3 << 20)},
    {"LargeAsciiText", {.plainTextFallback = QString::fromLatin1(repeated("plain line\n", 3 << 20))}, std::nullopt},
};

class StreamedPayload : public ::testing::TestWithParam<StreamedCase> {};

TEST_P(StreamedPayload, MakesTheBytesOfTheWholeFormAndKnowsTheirSizeFirst)
{
    const StreamedCase& c = GetParam();
    const QByteArray whole =
        c.utf8Text ? encodePayloadPropertyList(c.payload, *c.utf8Text) : encodePayloadPropertyList(c.payload);
    const StreamedBytes streamed = streamedPayloadPropertyList(c.payload, c.utf8Text);
    EXPECT_EQ(streamed.size(), whole.size());
    QByteArray pieces;
    int count = 0;
    streamed.writeTo([&](QByteArrayView piece) {
        pieces.append(piece);
        ++count;
    });
    EXPECT_EQ(pieces, whole);
    // Made anew each time it is read out.
    EXPECT_EQ(streamed.toByteArray(), whole);
    EXPECT_EQ(decodePayloadPropertyList(pieces), decodePayloadPropertyList(whole));
    if (whole.size() > (4 << 20)) {
        EXPECT_GT(count, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamedPayload, ::testing::ValuesIn(kStreamedCases),
                         [](const ::testing::TestParamInfo<StreamedCase>& info) { return info.param.name; });

TEST(PayloadPropertyListTest, StreamedFormRefusesATypeHoldingANulAsTheWholeFormDoes)
{
    const StoredPasteboardPayload payload{.items = {StoredPasteboardItem{{{u"a\0b"_s, "x"}}}}};
    EXPECT_THROW(streamedPayloadPropertyList(payload, std::nullopt), StorageError);
}

}  // namespace
