#include "core/capture/PasteboardExtractor.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray be64(quint64 value)
{
    const quint64 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), sizeof big);
}

StoredPasteboardItem item(std::initializer_list<std::pair<QString, QByteArray>> reps)
{
    StoredPasteboardItem stored;
    for (const auto& [type, bytes] : reps)
        stored.representations.insert(type, bytes);
    return stored;
}

QByteArray encodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solidImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG signature and header chunk claiming the given size, with no image data.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    const quint32 w = qToBigEndian(width);
    const quint32 h = qToBigEndian(height);
    ihdr.append(reinterpret_cast<const char*>(&w), 4);
    ihdr.append(reinterpret_cast<const char*>(&h), 4);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    const quint32 crc = qToBigEndian(crc32Of(ihdr));
    const quint32 length = qToBigEndian(quint32(13));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(reinterpret_cast<const char*>(&length), 4);
    png.append(ihdr);
    png.append(reinterpret_cast<const char*>(&crc), 4);
    return png;
}

// --- checksum ------------------------------------------------------------------------------

TEST(CaptureChecksum, HashesTheTextTagFollowedByTheText)
{
    EXPECT_EQ(PasteboardExtractor::computeChecksum(ClipboardItemKind::text, u"abc"_s, {}, {}, {}),
              sha256Hex("textabc"));
    EXPECT_EQ(PasteboardExtractor::computeChecksum(ClipboardItemKind::code, u"abc"_s, {}, {}, {}),
              sha256Hex("codeabc"));
}

TEST(CaptureChecksum, TagsLinkAndColourWithTheirOwnNames)
{
    EXPECT_EQ(PasteboardExtractor::computeChecksum(ClipboardItemKind::link, u"https://a.b"_s, {}, {}, {}),
              sha256Hex("linkhttps://a.b"));
    EXPECT_EQ(PasteboardExtractor::computeChecksum(ClipboardItemKind::color, u"#FFFFFF"_s, {}, {}, {}),
              sha256Hex("color#FFFFFF"));
}

TEST(CaptureChecksum, IsSixtyFourLowerCaseHexDigits)
{
    const QString checksum = PasteboardExtractor::computeChecksum(ClipboardItemKind::text, u"中文"_s, {}, {}, {});
    EXPECT_EQ(checksum.size(), 64);
    EXPECT_EQ(checksum, checksum.toLower());
    EXPECT_EQ(checksum, sha256Hex("text" + u"中文"_s.toUtf8()));
}

TEST(CaptureChecksum, HashesImageBytesWhateverTheirSource)
{
    const QByteArray png = encodeImage(solidImage(4, 4), "PNG");
    const QString first = PasteboardExtractor::computeChecksum(ClipboardItemKind::image, u"one"_s, {}, png, {});
    const QString second = PasteboardExtractor::computeChecksum(ClipboardItemKind::image, std::nullopt, {}, png, {});
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, sha256Hex("image" + png));
}

TEST(CaptureChecksum, EndsEveryFilePathWithANul)
{
    const QList<QUrl> urls{QUrl(u"file:///a"_s), QUrl(u"file:///b"_s)};
    EXPECT_EQ(PasteboardExtractor::computeChecksum(ClipboardItemKind::file, {}, urls, {}, {}),
              sha256Hex(QByteArray("file/a\0/b\0", 10)));
}

TEST(CaptureChecksum, TwoFilesDoNotCollideWithOneFileOfTheJoinedPath)
{
    const QString two = PasteboardExtractor::computeChecksum(ClipboardItemKind::file, {},
                                                             {QUrl(u"file:///a"_s), QUrl(u"file:///b"_s)}, {}, {});
    const QString one =
        PasteboardExtractor::computeChecksum(ClipboardItemKind::file, {}, {QUrl(u"file:///a/b"_s)}, {}, {});
    EXPECT_NE(two, one);
}

TEST(CaptureChecksum, PrefixesEachOtherTypeAndDataWithItsLength)
{
    const QString checksum =
        PasteboardExtractor::computeChecksum(ClipboardItemKind::other, {}, {}, {}, {item({{u"ab"_s, "c"}})});
    EXPECT_EQ(checksum, sha256Hex("other" + be64(2) + "ab" + be64(1) + "c"));
}

TEST(CaptureChecksum, ShiftingBytesBetweenTypeAndDataChangesTheChecksum)
{
    const QString abc =
        PasteboardExtractor::computeChecksum(ClipboardItemKind::other, {}, {}, {}, {item({{u"ab"_s, "c"}})});
    const QString aBc =
        PasteboardExtractor::computeChecksum(ClipboardItemKind::other, {}, {}, {}, {item({{u"a"_s, "bc"}})});
    EXPECT_NE(abc, aBc);
}

TEST(CaptureChecksum, IgnoresTheOrderOfTypesWithinAnItem)
{
    StoredPasteboardItem forward;
    forward.representations.insert(u"b.type"_s, "2");
    forward.representations.insert(u"a.type"_s, "1");
    StoredPasteboardItem backward;
    backward.representations.insert(u"a.type"_s, "1");
    backward.representations.insert(u"b.type"_s, "2");
    EXPECT_EQ(PasteboardExtractor::computeChecksum(ClipboardItemKind::other, {}, {}, {}, {forward}),
              PasteboardExtractor::computeChecksum(ClipboardItemKind::other, {}, {}, {}, {backward}));
}

TEST(CaptureChecksum, DependsOnTheOrderOfItems)
{
    const StoredPasteboardItem a = item({{u"x.type"_s, "1"}});
    const StoredPasteboardItem b = item({{u"y.type"_s, "2"}});
    EXPECT_NE(PasteboardExtractor::computeChecksum(ClipboardItemKind::other, {}, {}, {}, {a, b}),
              PasteboardExtractor::computeChecksum(ClipboardItemKind::other, {}, {}, {}, {b, a}));
}

// --- code test -----------------------------------------------------------------------------

struct CodeCase {
    const char* name;
    QString text;
    bool code;
    friend void PrintTo(const CodeCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.text); }
};

class LooksLikeCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(LooksLikeCode, ClassifiesTheText)
{
    EXPECT_EQ(PasteboardExtractor::looksLikeCode(GetParam().text), GetParam().code);
}

const CodeCase kCodeCases[] = {
    {"ElevenCharactersAreNeverCode", u"  {\"ab\": 123}  "_s, false},
    {"TwelveCharacterJsonIsCode", u"{\"ab\": 1234}"_s, true},
    {"JsonObjectWithColon", u"{\"name\": \"x\"}"_s, true},
    {"JsonArrayOfObjects", u"[{\"a\":1},{\"b\":2}]"_s, true},
    {"UpperCaseSelect", u"SELECT * FROM items"_s, true},
    {"LowerCaseSelectIsNot", u"select * from items"_s, false},
    {"IncludePrefix", u"#include <stdio.h>"_s, true},
    {"FencedBlock", u"```\nprint(1)\n```"_s, true},
    {"SemicolonsAndBraces", u"int a = {1};\nint b = {2};"_s, true},
    {"IndentedWithBraces", u"while (true) {\n    step()\n    step()\n}"_s, true},
    {"ArrowAloneIsNot", u"map items -> names\nthen names -> ids"_s, false},
    {"ArrowAndSemicolons", u"x -> y;\nz -> w;"_s, true},
    {"WalrusAndIndent", u"if n := len(a)\n  ok\n  done"_s, true},
    {"SingleLineProse", u"Meeting moved to Thursday at noon"_s, false},
    {"TwoLinesOfProse", u"Dear team,\nthanks for the help yesterday."_s, false},
    {"IndentedProseIsNot", u"Points:\n  first point\n  second point"_s, false},
    {"FatArrowAndSemicolons", u"f => g;\nh => i;"_s, true},
    {"BracesOnLinesOfTheirOwn", u"{\n  alpha;\n  beta;\n}"_s, true},
    {"ArrowBrokenByALineBreakIsNot", u"alpha -\n> beta;\ngamma;"_s, false},
    {"WalrusBrokenByALineBreakIsNot", u"alpha :\r\n= 1;\ngamma;"_s, false},
    {"ArrowAtTheVeryEnd", u"alpha;\nbeta;\ngamma ->"_s, true},
};

INSTANTIATE_TEST_SUITE_P(Table, LooksLikeCode, ::testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- thumbnails ----------------------------------------------------------------------------

TEST(CaptureThumbnail, ScalesAPanoramaToThreeHundredSixtyAndReportsTheFullSize)
{
    const auto thumbnail = PasteboardExtractor::makeThumbnailAndSize(encodeImage(solidImage(4000, 500), "PNG"), 360);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_EQ(thumbnail->width, 4000);
    EXPECT_EQ(thumbnail->height, 500);
    const QImage decoded = QImage::fromData(thumbnail->pngData, "PNG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.width(), 360);
    EXPECT_EQ(decoded.height(), 45);
}

TEST(CaptureThumbnail, KeepsASmallImageAtItsOwnSize)
{
    const auto thumbnail = PasteboardExtractor::makeThumbnailAndSize(encodeImage(solidImage(120, 80), "PNG"), 360);
    ASSERT_TRUE(thumbnail.has_value());
    const QImage decoded = QImage::fromData(thumbnail->pngData, "PNG");
    EXPECT_EQ(decoded.size(), QSize(120, 80));
    EXPECT_EQ(thumbnail->width, 120);
    EXPECT_EQ(thumbnail->height, 80);
}

TEST(CaptureThumbnail, WritesPngWhateverTheSourceFormat)
{
    const auto thumbnail = PasteboardExtractor::makeThumbnailAndSize(encodeImage(solidImage(900, 600), "JPEG"), 360);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_TRUE(thumbnail->pngData.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(thumbnail->pngData).size(), QSize(360, 240));
}

TEST(CaptureThumbnail, AppliesTheStoredOrientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
        SKIP_OR_FAIL_UNDER_CI("the JPEG writer cannot store an orientation");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(solidImage(800, 400)));

    const auto thumbnail = PasteboardExtractor::makeThumbnailAndSize(jpeg, 360);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_EQ(QImage::fromData(thumbnail->pngData).size(), QSize(180, 360));
}

struct BadImageCase {
    const char* name;
    QByteArray bytes;
    friend void PrintTo(const BadImageCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class CaptureThumbnailRefuses : public ::testing::TestWithParam<BadImageCase> {};

TEST_P(CaptureThumbnailRefuses, GivesNoThumbnail)
{
    EXPECT_FALSE(PasteboardExtractor::makeThumbnailAndSize(GetParam().bytes, 360).has_value());
}

QByteArray truncatedPng()
{
    QImage noisy(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    const QByteArray png = encodeImage(noisy, "PNG");
    return png.left(png.size() / 2);
}

const BadImageCase kBadImages[] = {
    {"EmptyBytes", QByteArray()},
    {"PlainText", QByteArray("definitely not an image")},
    {"SignatureOnly", QByteArray("\x89PNG\r\n\x1a\n", 8)},
    {"TruncatedPng", truncatedPng()},
    {"HeaderClaimingTenGigapixels", pngHeaderOnly(100000, 100000)},
    {"HeaderClaimingOneDimensionAbsurd", pngHeaderOnly(2000000000, 1)},
};

INSTANTIATE_TEST_SUITE_P(Table, CaptureThumbnailRefuses, ::testing::ValuesIn(kBadImages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
