#include "core/models/ClipboardModels.h"
#include "support/RecordPrinters.h"
#include "support/PrintTo.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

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
    friend void PrintTo(const TitleCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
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
     [] {
         return with(ClipboardItemKind::text, [](auto& r) {
             r.title = u"   "_s;
             r.textPreview = u"hello"_s;
         });
     },
     u"hello"_s},
    {"TitleOfOtherWhiteSpaceFallsBackToTheContent",
     [] {
         return with(ClipboardItemKind::text, [](auto& r) {
             r.title = u"\u3000\t\n\u0085\u2028"_s;
             r.textPreview = u"hello"_s;
         });
     },
     u"hello"_s},
    {"TitleWithSurroundingSpacesIsShownUntrimmed",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.title = u" word "_s; }); }, u" word "_s},
    {"TitleWinsOverEveryKind",
     [] {
         return with(ClipboardItemKind::image, [](auto& r) {
             r.title = u"截图"_s;
             r.imageWidth = 10;
             r.imageHeight = 20;
         });
     },
     u"截图"_s},
    {"FirstNonEmptyLineOfSpacesGivesTheKindFallback",
     [] { return with(ClipboardItemKind::text, [](auto& r) { r.textPreview = u"\n\n  \nword"_s; }); }, u"文本"_s},
    {"FirstNonEmptyLineIsTrimmedOfSpacesAndTabs",
     [] {
         return with(ClipboardItemKind::text,
                     [](auto& r) { r.textPreview = u"\r\n\t \u00A0hello world\t \nsecond"_s; });
     },
     u"hello world"_s},
    {"LineSeparatorsOfEveryKindEndTheFirstLine",
     [] {
         return with(ClipboardItemKind::text, [](auto& r) {
             r.textPreview = u"\u2029\u2028\u0085\x0B\x0C"
                             "first\u2028second"_s;
         });
     },
     u"first"_s},
    {"CodeWithoutTextFallsBackToCode",
     [] { return with(ClipboardItemKind::code, [](auto& r) { r.textPreview = u" \t"_s; }); }, u"代码"_s},
    {"OtherWithEmptyPreviewFallsBackToOther",
     [] { return with(ClipboardItemKind::other, [](auto& r) { r.textPreview = QString(); }); }, u"其他"_s},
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
    {"ColourShowsItsHex", [] { return with(ClipboardItemKind::color, [](auto& r) { r.colorHex = u"#FF375F"_s; }); },
     u"#FF375F"_s},
    {"ColourWithoutHexShowsItsPreview",
     [] { return with(ClipboardItemKind::color, [](auto& r) { r.textPreview = u"rgb(1, 2, 3)"_s; }); },
     u"rgb(1, 2, 3)"_s},
    {"ImageWithBothSidesShowsItsSize",
     [] {
         return with(ClipboardItemKind::image, [](auto& r) {
             r.imageWidth = 1920;
             r.imageHeight = 1080;
         });
     },
     u"图片 (1920×1080)"_s},
    {"ImageWithOnlyAWidthIsAClipboardImage",
     [] { return with(ClipboardItemKind::image, [](auto& r) { r.imageWidth = 1920; }); }, u"剪贴板图片"_s},
    {"FileShowsTheNameOfItsOnlyPath",
     [] {
         return with(ClipboardItemKind::file,
                     [](auto& r) { r.filePathsJSON = jsonPaths({u"/Users/me/Report.pdf"_s}); });
     },
     u"Report.pdf"_s},
    {"FilesShowTheFirstNameAndTheCount",
     [] {
         return with(ClipboardItemKind::file, [](auto& r) {
             r.filePathsJSON = jsonPaths({u"/Users/me/Report.pdf"_s, u"/tmp/b.txt"_s});
         });
     },
     u"Report.pdf 等 2 个文件"_s},
    {"ThreeFilesCountThree",
     [] {
         return with(ClipboardItemKind::file, [](auto& r) {
             r.filePathsJSON = jsonPaths({u"/x/a.txt"_s, u"/x/b.txt"_s, u"/x/c.txt"_s});
         });
     },
     u"a.txt 等 3 个文件"_s},
    {"TrailingSlashOfAFolderDoesNotCount",
     [] {
         return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = jsonPaths({u"/home/me/Projects/"_s}); });
     },
     u"Projects"_s},
    {"EmptyPathListShowsFile", [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = u"[]"_s; }); },
     u"文件"_s},
    {"PathsThatAreNotJsonShowFile",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = u"/home/me/a.txt"_s; }); }, u"文件"_s},
    {"PathListWithANumberShowsFile",
     [] { return with(ClipboardItemKind::file, [](auto& r) { r.filePathsJSON = u"[\"/a\", 3]"_s; }); }, u"文件"_s},
    {"MissingPathsShowFile", [] { return with(ClipboardItemKind::file, [](auto&) {}); }, u"文件"_s},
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
    {0, "0 KB"},
    {1, "1 字节"},
    {2, "2 字节"},
    {244, "244 字节"},
    {999, "999 字节"},
    {-244, "-244 字节"},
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
        [](auto& r) { r.title = u""_s; },
        [](auto& r) { r.ocrText = u"x"_s; },
        [](auto& r) { r.urlString = u"x"_s; },
        [](auto& r) { r.colorHex = u"#000000"_s; },
        [](auto& r) { r.filePathsJSON = u"[]"_s; },
        [](auto& r) { r.imageWidth = 0; },
        [](auto& r) { r.imageHeight = 0; },
        [](auto& r) { r.sourceBundleID = u"a"_s; },
        [](auto& r) { r.sourceAppName = u"a"_s; },
        [](auto& r) { r.pinboardID = u"p"_s; },
        [](auto& r) { r.inlinePayload = QByteArray(); },
        [](auto& r) { r.externalBlobKey = u"k"_s; },
        [](auto& r) { r.thumbnailPNG = QByteArray("x"); },
        [](auto& r) { r.isSensitive = true; },
        [](auto& r) { r.isPinned = true; },
        [](auto& r) { r.useCount = 1; },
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

}  // namespace
