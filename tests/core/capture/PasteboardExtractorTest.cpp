#include "core/capture/PasteboardExtractor.h"
#include "core/capture/CaptureText.h"
#include "core/storage/BlobStore.h"
#include "core/storage/PayloadPropertyList.h"
#include "core/platform/Workspace.h"
#include "platform/fake/FakePasteboard.h"
#include "support/PrintTo.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

const QString kOtherType = u"com.example.raw"_s;

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class Extraction : public ::testing::Test {
protected:
    std::optional<ExtractedClipboardPackage> extract(bool autoAssignCredentials = true)
    {
        return PasteboardExtractor::extract(m_pasteboard, m_frontApp, m_blobStore,
                                            PasteboardExtractor::inlinePayloadThresholdBytes, autoAssignCredentials,
                                            m_now);
    }

    std::optional<ExtractedClipboardPackage> extractText(const QString& text)
    {
        m_pasteboard.simulateCopy({{{PasteboardType::utf8PlainText, text.toUtf8()}}});
        return extract();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray fileURL(const QString& path) { return QUrl::fromLocalFile(path).toEncoded(); }

    QTemporaryDir m_blobs;
    QTemporaryDir m_files;
    BlobStore m_blobStore{m_blobs.path()};
    FakePasteboard m_pasteboard;
    std::optional<RunningApplication> m_frontApp =
        RunningApplication{u"org.gnome.TextEditor"_s, u"Text Editor"_s, 77, 0x400001};
    QDateTime m_now{QDate(2025, 5, 4), QTime(10, 30), Qt::UTC};
};

// --- text-like kinds -----------------------------------------------------------------------

TEST_F(Extraction, KeepsInnerSpacesAndNormalisesLineEndingsOfText)
{
    const auto package = extractText(u"  hello\r\nworld  "_s);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::text);
    EXPECT_EQ(package->record.textPreview, u"  hello\nworld  "_s);
    EXPECT_EQ(package->record.lineCount, 2);
    EXPECT_EQ(package->record.characterCount, 15);
}

struct LineCase {
    const char* name;
    QString text;
    qint64 lines;
    friend void PrintTo(const LineCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const LineCase kLineCases[] = {
    {"Empty", u""_s, 1},
    {"OneLineWithoutNewline", u"hello"_s, 1},
    {"ThreeLinesWithoutTrailingNewline", u"a\nb\nc"_s, 3},
    {"ThreeLinesWithTrailingNewline", u"a\nb\nc\n"_s, 3},
    {"TrailingCarriageReturnLineFeed", u"a\r\nb\r\n"_s, 2},
    {"TrailingCarriageReturn", u"a\rb\r"_s, 2},
    {"TrailingLineSeparator", u"a\u2028b\u2028"_s, 2},
    {"EmptyLastLineAfterTwoNewlines", u"a\n\n"_s, 2},
    {"OnlyOneNewline", u"\n"_s, 1},
    {"OnlyNewlines", u"\n\n\n"_s, 3},
    {"OnlyCarriageReturnLineFeeds", u"\r\n\r\n"_s, 2},
};

class LineCount : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCount, CountsLinesAFinalNewlineEnds)
{
    EXPECT_EQ(CaptureText::lineCount(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(All, LineCount, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Extraction, CountsThreeLinesOfCodeEndingInANewlineAsThree)
{
    const auto package = extractText(u"func total(a: Int) -> Int {\n    return a + 1\n}\n"_s);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::code);
    EXPECT_EQ(package->record.lineCount, 3);
}

TEST_F(Extraction, CountsUserPerceivedCharacters)
{
    const auto package = extractText(u"👍🏽 e\u0301"_s);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.characterCount, 3);
}

TEST_F(Extraction, MakesWhitespaceOnlyTextOtherWithItsNormalisedPreview)
{
    const auto package = extractText(u" \r\n\t "_s);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::other);
    EXPECT_EQ(package->record.textPreview, u" \n\t "_s);
}

TEST_F(Extraction, RecognisesAColourValue)
{
    const auto package = extractText(u" #ff8800 "_s);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::color);
    EXPECT_EQ(package->record.colorHex, u"#FF8800"_s);
}

struct LinkCase {
    const char* name;
    QString text;
    std::optional<QString> url;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class LinkDetection : public Extraction, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkDetection, DecidesLinkByTheWholeText)
{
    const auto package = extractText(GetParam().text);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind == ClipboardItemKind::link, GetParam().url.has_value());
    EXPECT_EQ(package->record.urlString, GetParam().url);
}

const LinkCase kLinkCases[] = {
    {"Https", u"https://example.com/a?b=1"_s, u"https://example.com/a?b=1"_s},
    {"HttpTrimmed", u"  http://example.org\n"_s, u"http://example.org"_s},
    {"SpaceInside", u"https://example.com/a b"_s, std::nullopt},
    {"OtherScheme", u"ftp://example.com/file"_s, std::nullopt},
    {"NoHost", u"https:///path-only"_s, std::nullopt},
    // Addresses a browser takes although a strict parser refuses them.
    {"PipeInQuery", u"https://example.com/search?q=a|b"_s, u"https://example.com/search?q=a|b"_s},
    {"BracesAndCaret", u"https://example.com/{id}/^x"_s, u"https://example.com/{id}/^x"_s},
    {"Backtick", u"https://example.com/a`b"_s, u"https://example.com/a`b"_s},
    {"BarePercent", u"https://example.com/100%"_s, u"https://example.com/100%"_s},
    {"BrokenHost", u"https://exa[mple.com/"_s, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, LinkDetection, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Extraction, RecognisesCode)
{
    const auto package = extractText(u"int main() {\n    return 0;\n    exit(1);\n}"_s);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::code);
    EXPECT_EQ(package->record.checksum,
              PasteboardExtractor::computeChecksum(ClipboardItemKind::code,
                                                   u"int main() {\n    return 0;\n    exit(1);\n}"_s, {}, {}, {}));
}

TEST_F(Extraction, CutsThePreviewAtFourThousandNinetySixCharacters)
{
    const QString text = QString(5000, u'x');
    const auto package = extractText(text);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.textPreview.size(), 4096);
    EXPECT_EQ(package->record.characterCount, 5000);
}

TEST_F(Extraction, FillsTheRecordFromTheFrontApplicationAndTheTime)
{
    const auto package = extractText(u"plain words"_s);
    ASSERT_TRUE(package.has_value());
    const ClipboardItemRecord& record = package->record;
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(record.id)
                    .hasMatch());
    EXPECT_EQ(record.sourceBundleID, u"org.gnome.TextEditor"_s);
    EXPECT_EQ(record.sourceAppName, u"Text Editor"_s);
    EXPECT_EQ(record.createdAt, m_now);
    EXPECT_EQ(record.lastUsedAt, m_now);
    EXPECT_EQ(record.useCount, 0);
    EXPECT_FALSE(record.title.has_value());
    EXPECT_FALSE(record.ocrText.has_value());
    EXPECT_FALSE(package->rawImageDataForOCR.has_value());
}

TEST_F(Extraction, LeavesTheSourceEmptyWithoutAFrontApplication)
{
    m_frontApp.reset();
    const auto package = extractText(u"plain words"_s);
    ASSERT_TRUE(package.has_value());
    EXPECT_FALSE(package->record.sourceBundleID.has_value());
    EXPECT_FALSE(package->record.sourceAppName.has_value());
}

TEST_F(Extraction, StoresEveryKeptRepresentationInThePayload)
{
    m_pasteboard.simulateCopy({{{PasteboardType::utf8PlainText, "hi there"},
                                {PasteboardType::html, "<b>hi</b> there"},
                                {PasteboardType::source, "org.example.writer"}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    ASSERT_TRUE(package->record.inlinePayload.has_value());
    const auto payload = decodePayloadPropertyList(*package->record.inlinePayload);
    ASSERT_EQ(payload.items.size(), 1);
    EXPECT_EQ(payload.items[0].representations.keys(),
              (QStringList{PasteboardType::html, PasteboardType::utf8PlainText}));
    EXPECT_EQ(payload.plainTextFallback, u"hi there"_s);
    EXPECT_TRUE(payload.fileURLStrings.isEmpty());
    EXPECT_EQ(package->record.byteCount, std::max<qint64>(8 + 15, package->record.inlinePayload->size()));
}

TEST_F(Extraction, CredentialWithAutomaticFilingIsPinnedIntoTheCredentialsPinboard)
{
    m_pasteboard.simulateCopy(
        {{{PasteboardType::utf8PlainText, "hunter2-Secret"}, {PasteboardType::concealed, "secret"}}});
    const auto package = extract(true);
    ASSERT_TRUE(package.has_value());
    EXPECT_TRUE(package->record.isSensitive);
    EXPECT_TRUE(package->record.isPinned);
    EXPECT_EQ(package->record.pinboardID, PinboardRecord::credentialsPinboardID);
}

TEST_F(Extraction, CredentialWithoutAutomaticFilingIsOnlyFlagged)
{
    m_pasteboard.simulateCopy(
        {{{PasteboardType::utf8PlainText, "hunter2-Secret"}, {PasteboardType::concealed, "secret"}}});
    const auto package = extract(false);
    ASSERT_TRUE(package.has_value());
    EXPECT_TRUE(package->record.isSensitive);
    EXPECT_FALSE(package->record.isPinned);
    EXPECT_FALSE(package->record.pinboardID.has_value());
}

TEST_F(Extraction, LongPrivateKeyIsFlaggedByTheSecretTestAndNotFiled)
{
    QString key = u"-----BEGIN OPENSSH PRIVATE KEY-----\n"_s;
    for (int i = 0; i < 30; ++i)
        key += QString(70, QLatin1Char('A' + i % 26)) + u"\n"_s;
    key += u"-----END OPENSSH PRIVATE KEY-----"_s;
    ASSERT_GT(key.size(), 1200);
    const auto package = extractText(key);
    ASSERT_TRUE(package.has_value());
    EXPECT_TRUE(package->record.isSensitive);
    EXPECT_FALSE(package->record.isPinned);
    EXPECT_FALSE(package->record.pinboardID.has_value());
}

// --- what is kept and skipped --------------------------------------------------------------

TEST_F(Extraction, GivesNothingForAnEmptyClipboard)
{
    EXPECT_FALSE(extract().has_value());
}

TEST_F(Extraction, GivesNothingWhenOnlyTheSourceMarkerIsThere)
{
    m_pasteboard.simulateCopy({{{PasteboardType::source, "org.example.writer"}}});
    EXPECT_FALSE(extract().has_value());
}

TEST_F(Extraction, GivesNothingWhenEveryRepresentationIsEmpty)
{
    m_pasteboard.simulateCopy({{{PasteboardType::utf8PlainText, QByteArray()}, {PasteboardType::html, QByteArray()}}});
    EXPECT_FALSE(extract().has_value());
}

TEST_F(Extraction, SkipsAZeroByteRepresentationAndKeepsTheRest)
{
    m_pasteboard.simulateCopy({{{PasteboardType::html, QByteArray()}, {PasteboardType::utf8PlainText, "kept"}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    const auto payload = decodePayloadPropertyList(*package->record.inlinePayload);
    EXPECT_EQ(payload.items[0].representations.keys(), QStringList{PasteboardType::utf8PlainText});
}

TEST_F(Extraction, SkipsDynamicTypesBesideOthersButKeepsALoneOne)
{
    m_pasteboard.simulateCopy(
        {{{PasteboardType::utf8PlainText, "text"}, {u"dyn.ah62d4"_s, "x"}}, {{u"dyn.agu8y"_s, "lone"}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    const auto payload = decodePayloadPropertyList(*package->record.inlinePayload);
    ASSERT_EQ(payload.items.size(), 2);
    EXPECT_EQ(payload.items[0].representations.keys(), QStringList{PasteboardType::utf8PlainText});
    EXPECT_EQ(payload.items[1].representations.keys(), QStringList{u"dyn.agu8y"_s});
}

TEST_F(Extraction, IgnoresInvalidUtf8TextAndFallsBackToOther)
{
    m_pasteboard.simulateCopy({{{PasteboardType::utf8PlainText, QByteArray("ab\xff\xfe", 4)}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::other);
    EXPECT_EQ(package->record.textPreview, QString());
    const auto payload = decodePayloadPropertyList(*package->record.inlinePayload);
    EXPECT_FALSE(payload.plainTextFallback.has_value());
    EXPECT_EQ(payload.items[0].representations.value(PasteboardType::utf8PlainText), QByteArray("ab\xff\xfe", 4));
}

TEST_F(Extraction, TakesTextFromALaterItemWhenTheFirstIsNotUtf8)
{
    m_pasteboard.simulateCopy(
        {{{PasteboardType::utf8PlainText, QByteArray("\xc3\x28", 2)}}, {{PasteboardType::utf8PlainText, "good text"}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::text);
    EXPECT_EQ(package->record.textPreview, u"good text"_s);
}

TEST_F(Extraction, DropsContentsThatCouldNotBeReadCompletely)
{
    m_pasteboard.simulateCopy({{{PasteboardType::utf8PlainText, "partial"}}});
    m_pasteboard.setContentsUnreadable(true);
    EXPECT_FALSE(extract().has_value());
}

// --- images --------------------------------------------------------------------------------

TEST_F(Extraction, MakesAnImageWithThumbnailSizeAndOcrBytes)
{
    const QByteArray png = pngBytes(800, 600);
    m_pasteboard.simulateCopy({{{PasteboardType::png, png}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    const ClipboardItemRecord& record = package->record;
    EXPECT_EQ(record.kind, ClipboardItemKind::image);
    EXPECT_EQ(record.textPreview, u"图片 800 × 600"_s);
    EXPECT_EQ(record.imageWidth, 800);
    EXPECT_EQ(record.imageHeight, 600);
    ASSERT_TRUE(record.thumbnailPNG.has_value());
    EXPECT_EQ(QImage::fromData(*record.thumbnailPNG).size(), QSize(360, 270));
    EXPECT_EQ(package->rawImageDataForOCR, png);
    EXPECT_EQ(record.checksum, PasteboardExtractor::computeChecksum(ClipboardItemKind::image, {}, {}, png, {}));
}

TEST_F(Extraction, PrefersTheCopiedTextAsAnImagePreview)
{
    m_pasteboard.simulateCopy(
        {{{PasteboardType::png, pngBytes(50, 40)}, {PasteboardType::utf8PlainText, " caption "}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::image);
    EXPECT_EQ(package->record.textPreview, u"caption"_s);
}

TEST_F(Extraction, KeepsAnUndecodableImageWithoutThumbnail)
{
    const QByteArray bogus("\x89PNG\r\n\x1a\nnot really", 18);
    m_pasteboard.simulateCopy({{{PasteboardType::png, bogus}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::image);
    EXPECT_EQ(package->record.textPreview, u"图片"_s);
    EXPECT_FALSE(package->record.thumbnailPNG.has_value());
    EXPECT_FALSE(package->record.imageWidth.has_value());
    EXPECT_EQ(package->rawImageDataForOCR, bogus);
}

TEST_F(Extraction, UsesEmptyCopiedTextAsThePreviewOfAnUndecodableImage)
{
    m_pasteboard.simulateCopy({{{PasteboardType::png, QByteArray("junk")}, {PasteboardType::utf8PlainText, "   "}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.textPreview, QString());
}

// --- files ---------------------------------------------------------------------------------

TEST_F(Extraction, MakesAFileItemWithEscapedPathJson)
{
    const QString path = writeFile(u"notes.txt"_s, "hello");
    m_pasteboard.simulateCopy({{{PasteboardType::fileURL, fileURL(path)}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    const ClipboardItemRecord& record = package->record;
    EXPECT_EQ(record.kind, ClipboardItemKind::file);
    EXPECT_EQ(record.textPreview, path);
    QString escaped = path;
    escaped.replace(u"/"_s, u"\\/"_s);
    EXPECT_EQ(record.filePathsJSON, u"[\""_s + escaped + u"\"]"_s);
    EXPECT_EQ(record.filePaths(), QStringList{path});
    const auto payload = decodePayloadPropertyList(*record.inlinePayload);
    EXPECT_EQ(payload.fileURLStrings, QStringList{QString::fromUtf8(fileURL(path))});
    EXPECT_FALSE(record.thumbnailPNG.has_value());
    EXPECT_FALSE(package->rawImageDataForOCR.has_value());
}

TEST_F(Extraction, EncodesFilePathsCompactlyWithEscapes)
{
    EXPECT_EQ(PasteboardExtractor::encodeFilePathsJSON({u"/a b/\"q\"\\x"_s, u"/c\nd"_s}),
              u"[\"\\/a b\\/\\\"q\\\"\\\\x\",\"\\/c\\nd\"]"_s);
}

TEST_F(Extraction, StandardisesTheFileUrl)
{
    const QString path = writeFile(u"a.txt"_s, "x");
    const QString messy = u"file://"_s + m_files.path() + u"/./sub/../a.txt\n"_s;
    m_pasteboard.simulateCopy({{{PasteboardType::fileURL, messy.toUtf8()}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.filePaths(), QStringList{path});
}

TEST_F(Extraction, GivesOneCopiedImageFileAThumbnail)
{
    const QString path = writeFile(u"Shot.PNG"_s, pngBytes(720, 360));
    m_pasteboard.simulateCopy({{{PasteboardType::fileURL, fileURL(path)}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::file);
    ASSERT_TRUE(package->record.thumbnailPNG.has_value());
    EXPECT_EQ(package->record.imageWidth, 720);
    EXPECT_EQ(package->record.imageHeight, 360);
    EXPECT_FALSE(package->rawImageDataForOCR.has_value());
}

TEST_F(Extraction, KeepsAFileWithItsIconAFile)
{
    const QString path = writeFile(u"doc.txt"_s, "content");
    m_pasteboard.simulateCopy({{{PasteboardType::fileURL, fileURL(path)}, {PasteboardType::png, pngBytes(32, 32)}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::file);
    EXPECT_FALSE(package->rawImageDataForOCR.has_value());
}

TEST_F(Extraction, GivesTwoImageFilesNoThumbnailAndJoinsTheirPaths)
{
    const QString first = writeFile(u"a.png"_s, pngBytes(10, 10));
    const QString second = writeFile(u"b.png"_s, pngBytes(10, 10));
    m_pasteboard.simulateCopy(
        {{{PasteboardType::fileURL, fileURL(first)}}, {{PasteboardType::fileURL, fileURL(second)}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_FALSE(package->record.thumbnailPNG.has_value());
    EXPECT_EQ(package->record.textPreview, first + u"\n"_s + second);
    EXPECT_EQ(package->record.lineCount, 2);
}

TEST_F(Extraction, GivesNoThumbnailForAnImageFileOverThirtyMebibytes)
{
    const QString path = writeFile(u"big.png"_s, pngBytes(20, 20));
    QFile file(path);
    ASSERT_TRUE(file.resize(PasteboardExtractor::maxThumbnailFileBytes + 1));
    m_pasteboard.simulateCopy({{{PasteboardType::fileURL, fileURL(path)}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_FALSE(package->record.thumbnailPNG.has_value());
}

TEST_F(Extraction, NeverReadsASpecialFileNamedLikeAnImage)
{
    const QString fifo = m_files.filePath(u"pipe.png"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_files.filePath(u"folder.png"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString device = m_files.filePath(u"zero.png"_s);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device));

    for (const QString& path : {fifo, folder, device}) {
        SCOPED_TRACE(path.toStdString());
        m_pasteboard.simulateCopy({{{PasteboardType::fileURL, fileURL(path)}}});
        const auto package = extract();
        ASSERT_TRUE(package.has_value());
        EXPECT_EQ(package->record.kind, ClipboardItemKind::file);
        EXPECT_FALSE(package->record.thumbnailPNG.has_value());
    }
}

TEST_F(Extraction, IgnoresAFileUrlThatIsNotAFileUrlButKeepsItsBytes)
{
    m_pasteboard.simulateCopy(
        {{{PasteboardType::fileURL, "https://example.com/x.png"}, {PasteboardType::utf8PlainText, "label"}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::text);
    EXPECT_FALSE(package->record.filePathsJSON.has_value());
    const auto payload = decodePayloadPropertyList(*package->record.inlinePayload);
    EXPECT_EQ(payload.items[0].representations.value(PasteboardType::fileURL), QByteArray("https://example.com/x.png"));
}

TEST_F(Extraction, IgnoresAFileUrlThatIsNotUtf8)
{
    m_pasteboard.simulateCopy({{{PasteboardType::fileURL, QByteArray("file:///tmp/\xff", 13)}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::other);
}

// --- size limits ---------------------------------------------------------------------------

class PayloadThreshold : public Extraction {
protected:
    // The data size whose one-item payload encodes to exactly `target` bytes.
    static qsizetype dataSizeForPayload(qsizetype target)
    {
        for (qsizetype size = target - 400; size < target; ++size) {
            StoredPasteboardPayload payload;
            StoredPasteboardItem item;
            item.representations.insert(kOtherType, QByteArray(size, 'z'));
            payload.items.append(item);
            if (encodePayloadPropertyList(payload).size() == target)
                return size;
        }
        return -1;
    }
};

TEST_F(PayloadThreshold, KeepsAPayloadOfExactlyTheThresholdInline)
{
    const qsizetype size = dataSizeForPayload(PasteboardExtractor::inlinePayloadThresholdBytes);
    ASSERT_GT(size, 0);
    m_pasteboard.simulateCopy({{{kOtherType, QByteArray(size, 'z')}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    ASSERT_TRUE(package->record.inlinePayload.has_value());
    EXPECT_EQ(package->record.inlinePayload->size(), PasteboardExtractor::inlinePayloadThresholdBytes);
    EXPECT_FALSE(package->record.externalBlobKey.has_value());
    EXPECT_FALSE(package->externalBlobData.has_value());
}

TEST_F(PayloadThreshold, SendsAPayloadOneByteOverTheThresholdToTheBlobStore)
{
    const qsizetype size = dataSizeForPayload(PasteboardExtractor::inlinePayloadThresholdBytes + 1);
    ASSERT_GT(size, 0);
    m_pasteboard.simulateCopy({{{kOtherType, QByteArray(size, 'z')}}});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_FALSE(package->record.inlinePayload.has_value());
    ASSERT_TRUE(package->externalBlobData.has_value());
    EXPECT_EQ(package->externalBlobData->size(), PasteboardExtractor::inlinePayloadThresholdBytes + 1);
    EXPECT_EQ(package->record.externalBlobKey, package->record.checksum);
    EXPECT_EQ(package->record.byteCount, PasteboardExtractor::inlinePayloadThresholdBytes + 1);
}

class CaptureCap : public Extraction {
protected:
    // Eight types sharing one 64 MiB buffer: 512 MiB counted, 64 MiB allocated.
    PasteboardRepresentations eightSharedChunks() const
    {
        const QByteArray chunk(PasteboardExtractor::maxCapturePayloadBytes / 8, 'q');
        PasteboardRepresentations representations;
        for (int i = 0; i < 8; ++i)
            representations.append({u"com.example.part%1"_s.arg(i), chunk});
        return representations;
    }
};

TEST_F(CaptureCap, AcceptsExactlyFiveHundredTwelveMebibytes)
{
    m_pasteboard.simulateCopy({eightSharedChunks()});
    const auto package = extract();
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::other);
    EXPECT_GE(package->record.byteCount, PasteboardExtractor::maxCapturePayloadBytes);
    EXPECT_TRUE(package->externalBlobData.has_value());
}

TEST_F(CaptureCap, RefusesOneByteMore)
{
    PasteboardRepresentations representations = eightSharedChunks();
    representations.append({u"com.example.extra"_s, QByteArray("!")});
    m_pasteboard.simulateCopy({representations});
    EXPECT_FALSE(extract().has_value());
}

}  // namespace
