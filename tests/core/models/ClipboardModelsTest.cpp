#include "core/models/ClipboardModels.h"
#include "core/storage/StorageError.h"
#include "support/RecordPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

ClipboardItemRecord baseRecord(ClipboardItemKind kind)
{
    const QDateTime when(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    return ClipboardItemRecord{
        .id = u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s,
        .checksum = u"abc123"_s,
        .kind = kind,
        .textPreview = u"preview"_s,
        .characterCount = 7,
        .lineCount = 1,
        .byteCount = 7,
        .createdAt = when,
        .lastUsedAt = when,
    };
}

// --- ClipboardItemKind ------------------------------------------------------------------------

struct KindCase {
    ClipboardItemKind kind;
    const char16_t* raw;
    const char16_t* label;
};

const KindCase kKindCases[] = {
    {ClipboardItemKind::text, u"text", u"文本"},   {ClipboardItemKind::code, u"code", u"代码"},
    {ClipboardItemKind::link, u"link", u"链接"},   {ClipboardItemKind::image, u"image", u"图片"},
    {ClipboardItemKind::file, u"file", u"文件"},   {ClipboardItemKind::color, u"color", u"颜色"},
    {ClipboardItemKind::other, u"other", u"其他"},
};

TEST(ClipboardItemKindTest, RawValuesAndLabelsFollowTheTableInDeclarationOrder)
{
    ASSERT_EQ(allClipboardItemKinds.size(), std::size(kKindCases));
    for (size_t i = 0; i < std::size(kKindCases); ++i) {
        const KindCase& c = kKindCases[i];
        SCOPED_TRACE(QString::fromUtf16(c.raw).toStdString());
        EXPECT_EQ(allClipboardItemKinds[i], c.kind);
        EXPECT_EQ(rawValue(c.kind), QString::fromUtf16(c.raw));
        EXPECT_EQ(displayName(c.kind), QString::fromUtf16(c.label));
        EXPECT_EQ(clipboardItemKindFromRawValue(QString::fromUtf16(c.raw)), c.kind);
    }
}

TEST(ClipboardItemKindTest, ConstructionFromAnyOtherStringGivesNoKind)
{
    for (const QString& raw : {u"TEXT"_s, u"Text"_s, u""_s, u" text"_s, u"text "_s, u"文本"_s, u"url"_s}) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(clipboardItemKindFromRawValue(raw), std::nullopt);
    }
}

// --- summaryTitle -----------------------------------------------------------------------------

struct TitleCase {
    const char* name;
    std::function<ClipboardItemRecord()> record;
    QString expected;
};

ClipboardItemRecord with(ClipboardItemKind kind, const std::function<void(ClipboardItemRecord&)>& change)
{
    ClipboardItemRecord r = baseRecord(kind);
    change(r);
    return r;
}

QString repeated(const QString& piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

QString jsonPaths(const QStringList& paths)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact));
}

const QString kLongLine = repeated(u"0123456789"_s, 15);

const TitleCase kTitleCases[] = {
    {"TitleOfOnlySpacesFallsBackToTheContent",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.title = u"   "_s; r.textPreview = u"hello"_s; }); },
     u"hello"_s},
    {"TitleOfOtherWhiteSpaceFallsBackToTheContent",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.title = u"\u3000\t\n\u0085\u2028"_s; r.textPreview = u"hello"_s; }); },
     u"hello"_s},
    {"TitleWithSurroundingSpacesIsShownUntrimmed",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.title = u" word "_s; }); },
     u" word "_s},
    {"TitleWinsOverEveryKind",
     [] { return with(ClipboardItemKind::image, [](auto& r) { r.title = u"截图"_s; r.imageWidth = 10; r.imageHeight = 20; }); },
     u"截图"_s},
    {"FirstNonEmptyLineOfSpacesGivesTheKindFallback",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.textPreview = u"\n\n  \nword"_s; }); },
     u"文本"_s},
    {"FirstNonEmptyLineIsTrimmedOfSpacesAndTabs",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.textPreview = u"\r\n\t \u00A0hello world\t \nsecond"_s; }); },
     u"hello world"_s},
    {"LineSeparatorsOfEveryKindEndTheFirstLine",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.textPreview = u"\u2029\u2028\u0085\x0B\x0C" "first\u2028second"_s; }); },
     u"first"_s},
    {"CodeWithoutTextFallsBackToCode",
     [] { return with(ClipboardItemKind::code, [](auto& r) { r.textPreview = u" \t"_s; }); },
     u"代码"_s},
    {"OtherWithEmptyPreviewFallsBackToOther",
     [] { return with(ClipboardItemKind::other, [](auto& r) { r.textPreview = QString(); }); },
     u"其他"_s},
    {"LongFirstLineIsCutToOneHundredCharacters",
     [] { return with(ClipboardItemKind::code, [](auto& r) { r.textPreview = kLongLine + u"\nnext"_s; }); },
     kLongLine.left(100)},
    {"FirstLineOfExactlyOneHundredCharactersIsShownWhole",
     [] { return with(ClipboardItemKind::code, [](auto& r) { r.textPreview = kLongLine.left(100); }); },
     kLongLine.left(100)},
    {"CutCountsUserPerceivedCharactersNotCodeUnits",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.textPreview = repeated(u"e\u0301"_s, 120); }); },
     repeated(u"e\u0301"_s, 100)},
    {"CutKeepsEmojiWhole",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.textPreview = repeated(u"👩‍💻"_s, 101); }); },
     repeated(u"👩‍💻"_s, 100)},
    {"LinkShowsItsAddress",
     [] { return with(ClipboardItemKind::link, [](auto& r) { r.urlString = u"https://example.com/a"_s; }); },
     u"https://example.com/a"_s},
    {"LinkWithoutAddressShowsItsPreview",
     [] { return with(ClipboardItemKind::link, [](auto& r) { r.textPreview = u"  example.com  "_s; }); },
     u"  example.com  "_s},
    {"ColourShowsItsHex",
     [] { return with(ClipboardItemKind::color, [](auto& r) { r.colorHex = u"#FF375F"_s; }); },
     u"#FF375F"_s},
    {"ColourWithoutHexShowsItsPreview",
     [] { return with(ClipboardItemKind::color, [](auto& r) { r.textPreview = u"rgb(1, 2, 3)"_s; }); },
     u"rgb(1, 2, 3)"_s},
    {"ImageWithBothSidesShowsItsSize",
     [] { return with(ClipboardItemKind::image, [](auto& r) { r.imageWidth = 1920; r.imageHeight = 1080; }); },
     u"图片 (1920×1080)"_s},
    {"ImageWithOnlyAWidthIsAClipboardImage",
     [] { return with(ClipboardItemKind::image, [](auto& r) { r.imageWidth = 1920; }); },
     u"剪贴板图片"_s},
    {"FileShowsTheNameOfItsOnlyPath",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = jsonPaths({u"/Users/me/Report.pdf"_s}); }); },
     u"Report.pdf"_s},
    {"FilesShowTheFirstNameAndTheCount",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = jsonPaths({u"/Users/me/Report.pdf"_s, u"/tmp/b.txt"_s}); }); },
     u"Report.pdf 等 2 个文件"_s},
    {"ThreeFilesCountThree",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = jsonPaths({u"/x/a.txt"_s, u"/x/b.txt"_s, u"/x/c.txt"_s}); }); },
     u"a.txt 等 3 个文件"_s},
    {"TrailingSlashOfAFolderDoesNotCount",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = jsonPaths({u"/home/me/Projects/"_s}); }); },
     u"Projects"_s},
    {"EmptyPathListShowsFile",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = u"[]"_s; }); },
     u"文件"_s},
    {"PathsThatAreNotJsonShowFile",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = u"/home/me/a.txt"_s; }); },
     u"文件"_s},
    {"PathListWithANumberShowsFile",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = u"[\"/a\", 3]"_s; }); },
     u"文件"_s},
    {"MissingPathsShowFile",
     [] { return with(ClipboardItemKind::file, [](auto&) {}); },
     u"文件"_s},
};

class SummaryTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(SummaryTitleTest, MatchesTheExpectedTitle)
{
    EXPECT_EQ(GetParam().record().summaryTitle(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryTitleTest, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- formattedByteSize ------------------------------------------------------------------------

struct ByteCase {
    qint64 bytes;
    const char* expected;
};

const ByteCase kByteCases[] = {
    {0, "Zero KB"},
    {1, "1 byte"},
    {2, "2 bytes"},
    {999, "999 bytes"},
    {1000, "1 KB"},
    {1499, "1 KB"},
    {1501, "2 KB"},
    {65'536, "66 KB"},
    {999'499, "999 KB"},
    {999'999, "1 MB"},
    {1'000'000, "1 MB"},
    {1'500'000, "1.5 MB"},
    {1'240'000, "1.2 MB"},
    {12'345'678, "12.3 MB"},
    {999'960'000, "1 GB"},
    {1'000'000'000, "1 GB"},
    {1'100'000'000, "1.1 GB"},
    {1'234'567'890, "1.23 GB"},
    {2'500'000'000'000, "2.5 TB"},
    {7'010'000'000'000'000, "7.01 PB"},
    {std::numeric_limits<qint64>::max(), "9.22 EB"},
};

TEST(FormattedByteSizeTest, UsesDecimalUnitsWithAdaptivePrecision)
{
    for (const ByteCase& c : kByteCases) {
        SCOPED_TRACE(c.bytes);
        ClipboardItemRecord r = baseRecord(ClipboardItemKind::text);
        r.byteCount = c.bytes;
        EXPECT_EQ(r.formattedByteSize(), QString::fromUtf8(c.expected));
    }
}

// --- filePaths --------------------------------------------------------------------------------

TEST(FilePathsTest, DecodesAJsonArrayOfStringsUnchanged)
{
    ClipboardItemRecord r = baseRecord(ClipboardItemKind::file);
    r.filePathsJSON = jsonPaths({u" /a b/ "_s, u"/中文/文件.txt"_s});
    EXPECT_EQ(r.filePaths(), (QStringList{u" /a b/ "_s, u"/中文/文件.txt"_s}));
}

TEST(FilePathsTest, AnythingButAnArrayOfStringsGivesNoPaths)
{
    for (const std::optional<QString>& json :
         {std::optional<QString>(), std::optional(u"not json"_s), std::optional(u"{\"a\":1}"_s),
          std::optional(u"\"/a\""_s), std::optional(u"[\"/a\", null]"_s), std::optional(u"[[\"/a\"]]"_s)}) {
        SCOPED_TRACE(json.value_or(u"<absent>"_s).toStdString());
        ClipboardItemRecord r = baseRecord(ClipboardItemKind::file);
        r.filePathsJSON = json;
        EXPECT_TRUE(r.filePaths().isEmpty());
    }
}

// --- Equality ---------------------------------------------------------------------------------

TEST(ClipboardItemRecordTest, RecordsDifferingOnlyInLastUseAreUnequalButShareTheirIdentity)
{
    const ClipboardItemRecord a = baseRecord(ClipboardItemKind::text);
    ClipboardItemRecord b = a;
    b.lastUsedAt = a.lastUsedAt.addMSecs(1);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id, b.id);
    b.lastUsedAt = a.lastUsedAt;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(ClipboardItemRecordTest, EveryOptionalFieldTakesPartInEquality)
{
    const ClipboardItemRecord a = baseRecord(ClipboardItemKind::text);
    const std::function<void(ClipboardItemRecord&)> changes[] = {
        [](auto& r) { r.title = u""_s; },          [](auto& r) { r.ocrText = u"x"_s; },
        [](auto& r) { r.urlString = u"x"_s; },     [](auto& r) { r.colorHex = u"#000000"_s; },
        [](auto& r) { r.filePathsJSON = u"[]"_s; }, [](auto& r) { r.imageWidth = 0; },
        [](auto& r) { r.imageHeight = 0; },        [](auto& r) { r.sourceBundleID = u"a"_s; },
        [](auto& r) { r.sourceAppName = u"a"_s; }, [](auto& r) { r.pinboardID = u"p"_s; },
        [](auto& r) { r.inlinePayload = QByteArray(); }, [](auto& r) { r.externalBlobKey = u"k"_s; },
        [](auto& r) { r.thumbnailPNG = QByteArray("x"); }, [](auto& r) { r.isSensitive = true; },
        [](auto& r) { r.isPinned = true; },        [](auto& r) { r.useCount = 1; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        ClipboardItemRecord b = a;
        changes[i](b);
        EXPECT_NE(a, b);
    }
}

TEST(PinboardRecordTest, CredentialsPinboardHasItsFixedIdentifier)
{
    EXPECT_EQ(PinboardRecord::credentialsPinboardID, u"builtin-credentials"_s);
    const PinboardRecord a{u"A"_s, u"名"_s, u"#000000"_s, 1, QDateTime::currentDateTimeUtc()};
    PinboardRecord b = a;
    EXPECT_EQ(a, b);
    b.sortOrder = 2;
    EXPECT_NE(a, b);
}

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

TEST(StoredPasteboardPayloadTest, EncodesAsABinaryPropertyListThatDecodesToTheSamePayload)
{
    const StoredPasteboardPayload payload = samplePayload();
    const QByteArray bytes = payload.encodePropertyList();
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    EXPECT_EQ(StoredPasteboardPayload::decodePropertyList(bytes), payload);
}

TEST(StoredPasteboardPayloadTest, EncodedFormHasTheDocumentedKeysAndValueTypes)
{
    const Plist root = parse(samplePayload().encodePropertyList());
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

TEST(StoredPasteboardPayloadTest, AbsentFallbackAndNoItemsEncodeNoKeyAndAnEmptyArray)
{
    const StoredPasteboardPayload payload{.items = {}, .plainTextFallback = std::nullopt, .fileURLStrings = {}};
    const QByteArray bytes = payload.encodePropertyList();
    const Plist root = parse(bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(plist_dict_get_item(root.get(), "plainTextFallback"), nullptr);
    plist_t items = plist_dict_get_item(root.get(), "items");
    ASSERT_EQ(plist_get_node_type(items), PLIST_ARRAY);
    EXPECT_EQ(plist_array_get_size(items), 0u);
    plist_t urls = plist_dict_get_item(root.get(), "fileURLStrings");
    ASSERT_EQ(plist_get_node_type(urls), PLIST_ARRAY);
    EXPECT_EQ(plist_array_get_size(urls), 0u);

    const StoredPasteboardPayload decoded = StoredPasteboardPayload::decodePropertyList(bytes);
    EXPECT_EQ(decoded.plainTextFallback, std::nullopt);
    EXPECT_EQ(decoded, payload);
}

TEST(StoredPasteboardPayloadTest, UnknownKeysAreIgnored)
{
    const Plist root = parse(samplePayload().encodePropertyList());
    plist_dict_set_item(root.get(), "futureKey", plist_new_uint(7));
    plist_dict_set_item(plist_array_get_item(plist_dict_get_item(root.get(), "items"), 0), "extra",
                        plist_new_string("x"));
    EXPECT_EQ(StoredPasteboardPayload::decodePropertyList(serialise(root.get())), samplePayload());
}

struct BrokenCase {
    const char* name;
    std::function<QByteArray()> bytes;
};

QByteArray mutated(const std::function<void(plist_t)>& change)
{
    const Plist root = parse(samplePayload().encodePropertyList());
    change(root.get());
    return serialise(root.get());
}

const BrokenCase kBrokenCases[] = {
    {"Empty", [] { return QByteArray(); }},
    {"NotAPropertyList", [] { return QByteArray("hello, this is plain text"); }},
    {"XmlPropertyList", [] {
         return QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>items</key><array/>"
                           "<key>fileURLStrings</key><array/></dict></plist>");
     }},
    {"TruncatedBinary", [] { return samplePayload().encodePropertyList().left(40); }},
    {"MagicOnly", [] { return QByteArray("bplist00"); }},
    {"TopObjectIsAnArray", [] {
         plist_t array = plist_new_array();
         QByteArray bytes = serialise(array);
         plist_free(array);
         return bytes;
     }},
    {"MissingItems", [] { return mutated([](plist_t root) { plist_dict_remove_item(root, "items"); }); }},
    {"ItemsNotAnArray", [] { return mutated([](plist_t root) { plist_dict_set_item(root, "items", plist_new_string("x")); }); }},
    {"ItemNotADictionary", [] {
         return mutated([](plist_t root) { plist_array_append_item(plist_dict_get_item(root, "items"), plist_new_bool(1)); });
     }},
    {"ItemWithoutRepresentations", [] {
         return mutated([](plist_t root) {
             plist_dict_remove_item(plist_array_get_item(plist_dict_get_item(root, "items"), 0), "representations");
         });
     }},
    {"RepresentationThatIsAString", [] {
         return mutated([](plist_t root) {
             plist_t item = plist_array_get_item(plist_dict_get_item(root, "items"), 0);
             plist_dict_set_item(plist_dict_get_item(item, "representations"), "public.html", plist_new_string("<b>"));
         });
     }},
    {"MissingFileURLStrings", [] { return mutated([](plist_t root) { plist_dict_remove_item(root, "fileURLStrings"); }); }},
    {"FileURLStringsHoldingData", [] {
         return mutated([](plist_t root) {
             plist_array_append_item(plist_dict_get_item(root, "fileURLStrings"), plist_new_data("x", 1));
         });
     }},
    {"FallbackThatIsNotAString", [] {
         return mutated([](plist_t root) { plist_dict_set_item(root, "plainTextFallback", plist_new_uint(3)); });
     }},
};

class BrokenPayloadTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPayloadTest, DecodingThrowsADecodingError)
{
    EXPECT_THROW(StoredPasteboardPayload::decodePropertyList(GetParam().bytes()), DecodingError);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPayloadTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoredPasteboardPayloadTest, CorruptedBytesEitherDecodeOrThrowButNeverCrash)
{
    const QByteArray good = samplePayload().encodePropertyList();
    for (qsizetype position = 0; position < good.size(); ++position) {
        for (const char value : {'\x00', '\xff', '\x7f', '\x0f'}) {
            QByteArray bytes = good;
            bytes[position] = value;
            try {
                StoredPasteboardPayload::decodePropertyList(bytes);
            } catch (const DecodingError&) {
            }
        }
        try {
            StoredPasteboardPayload::decodePropertyList(good.left(position));
            ADD_FAILURE() << "a truncated payload of " << position << " bytes decoded";
        } catch (const DecodingError&) {
        }
    }
}

} // namespace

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

} // namespace handmade

namespace {

TEST(StoredPasteboardPayloadTest, HandMadeWellFormedPayloadDecodes)
{
    using namespace handmade;
    // {"items": [{"representations": {"public.html": <data "<b>">}}], "fileURLStrings": []}
    const QByteArray bytes = plist({
        dict({1, 2}, {3, 4}),            // 0
        ascii("items"),                   // 1
        ascii("fileURLStrings"),          // 2
        array({5}),                       // 3
        array({}),                        // 4
        dict({6}, {7}),                   // 5
        ascii("representations"),         // 6
        dict({8}, {9}),                   // 7
        ascii("public.html"),             // 8
        marker(0x4, 3) + "<b>",           // 9
    });
    StoredPasteboardItem item;
    item.representations.insert(u"public.html"_s, QByteArray("<b>"));
    EXPECT_EQ(StoredPasteboardPayload::decodePropertyList(bytes),
              (StoredPasteboardPayload{.items = {item}, .plainTextFallback = std::nullopt, .fileURLStrings = {}}));
}

TEST(StoredPasteboardPayloadTest, KeyHoldingANulCharacterIsRefused)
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
    EXPECT_THROW(StoredPasteboardPayload::decodePropertyList(bytes), DecodingError);
}

TEST(StoredPasteboardPayloadTest, DeeplyNestedBytesAreRefused)
{
    using namespace handmade;
    std::vector<QByteArray> objects;
    const quint64 depth = 100'000;
    for (quint64 i = 0; i + 1 < depth; ++i)
        objects.push_back(array({i + 1}));
    objects.push_back(array({}));
    EXPECT_THROW(StoredPasteboardPayload::decodePropertyList(plist(objects)), DecodingError);
}

TEST(StoredPasteboardPayloadTest, SharedReferencesThatExpandWithoutBoundAreRefused)
{
    using namespace handmade;
    std::vector<QByteArray> objects;
    const quint64 levels = 40;
    for (quint64 i = 0; i + 1 < levels; ++i)
        objects.push_back(array({i + 1, i + 1}));
    objects.push_back(array({}));
    EXPECT_THROW(StoredPasteboardPayload::decodePropertyList(plist(objects)), DecodingError);
}

TEST(StoredPasteboardPayloadTest, ObjectThatRefersToItselfIsRefused)
{
    using namespace handmade;
    EXPECT_THROW(StoredPasteboardPayload::decodePropertyList(plist({array({0})})), DecodingError);
}

} // namespace

namespace {

// --- Texts holding U+0000 and payloads that would expand -------------------------------------

struct NulTextCase {
    const char* name;
    QString text;
};

const NulTextCase kNulTextCases[] = {
    {"AtTheStart", QString(QChar(0)) + u"after"_s},
    {"InTheMiddle", u"before"_s + QChar(0) + u"after"_s},
    {"AtTheEnd", u"before"_s + QChar(0)},
    {"Alone", QString(QChar(0))},
    {"SeveralWithNonAscii", u"你"_s + QChar(0) + QChar(0) + u"好 👋"_s + QChar(0)},
};

void PrintTo(const NulTextCase& c, std::ostream* os)
{
    *os << c.name;
}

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
    const StoredPasteboardPayload decoded = StoredPasteboardPayload::decodePropertyList(payload.encodePropertyList());
    ASSERT_TRUE(decoded.plainTextFallback.has_value());
    EXPECT_EQ(decoded.plainTextFallback->size(), GetParam().text.size());
    EXPECT_EQ(decoded, payload);
}

INSTANTIATE_TEST_SUITE_P(Cases, NulTextRoundTrip, ::testing::ValuesIn(kNulTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoredPasteboardPayloadTest, ManyAndLargeValuesRoundTripThroughWideCountsAndReferences)
{
    StoredPasteboardItem item;
    for (int i = 0; i < 300; ++i)
        item.representations.insert(u"com.example.type-%1"_s.arg(i), QByteArray(i, char('a' + i % 26)));
    item.representations.insert(u"public.png"_s, QByteArray(70'000, '\x7f'));
    StoredPasteboardPayload payload{.items = {item, item}, .plainTextFallback = QString(40'000, u'é'), .fileURLStrings = {}};
    for (int i = 0; i < 1000; ++i)
        payload.fileURLStrings.append(u"file:///tmp/%1"_s.arg(i));
    EXPECT_EQ(StoredPasteboardPayload::decodePropertyList(payload.encodePropertyList()), payload);
}

TEST(StoredPasteboardPayloadTest, TypeIdentifierHoldingANulCharacterIsNotEncoded)
{
    StoredPasteboardItem item;
    item.representations.insert(u"public"_s + QChar(0) + u"html"_s, QByteArray("<b>"));
    const StoredPasteboardPayload payload{.items = {item}, .plainTextFallback = std::nullopt, .fileURLStrings = {}};
    EXPECT_THROW(payload.encodePropertyList(), StorageError);
}

} // namespace

namespace handmade {

// {"items": [{"representations": {"t0": D, "t1": D, ...}}], "fileURLStrings": []} with one data
// object D of `size` bytes behind every key.
QByteArray payloadSharingOneDataObject(int references, qsizetype size)
{
    std::vector<QByteArray> objects{
        dict({1, 2}, {3, 4}), ascii("items"), ascii("fileURLStrings"), array({5}), array({}),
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
    objects.push_back(dict(keys, values)); // 7
    objects.push_back(marker(0x4, quint64(size)) + QByteArray(size, 'x')); // 8
    for (int i = 0; i < references; ++i)
        objects.push_back(ascii("t" + QByteArray::number(i)));
    return plist(objects);
}

} // namespace handmade

namespace {

TEST(StoredPasteboardPayloadTest, DataSharedByManyReferencesBeyondTheByteCapIsRefused)
{
    // 600 references to one MiB would decode to 600 MiB.
    const QByteArray bytes = handmade::payloadSharingOneDataObject(600, 1024 * 1024);
    EXPECT_LT(bytes.size(), 2 * 1024 * 1024);
    EXPECT_THROW(StoredPasteboardPayload::decodePropertyList(bytes), DecodingError);
}

TEST(StoredPasteboardPayloadTest, DataSharedByAFewReferencesWithinTheCapDecodes)
{
    const StoredPasteboardPayload decoded =
        StoredPasteboardPayload::decodePropertyList(handmade::payloadSharingOneDataObject(3, 1000));
    ASSERT_EQ(decoded.items.size(), 1);
    EXPECT_EQ(decoded.items.first().representations.size(), 3);
    EXPECT_EQ(decoded.items.first().representations.value(u"t2"_s), QByteArray(1000, 'x'));
}

} // namespace
