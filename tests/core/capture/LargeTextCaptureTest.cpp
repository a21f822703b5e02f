// A large text is read in slices instead of decoded whole: the package must be the one the
// whole text gives, field for field and byte for byte in its stored form.
#include "core/capture/PasteboardExtractor.h"
#include "core/platform/Pasteboard.h"
#include "core/platform/Workspace.h"
#include "core/storage/BlobStore.h"
#include "core/storage/PayloadPropertyList.h"
#include "platform/fake/FakePasteboard.h"
#include "support/PrintTo.h"

#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

// A text of at least the size read in slices, made of `line` repeated, between `before` and `after`.
QByteArray largeText(const QByteArray& line, const QByteArray& before = {}, const QByteArray& after = {})
{
    QByteArray text = before;
    text.reserve(PasteboardExtractor::slicedTextBytes + line.size() + before.size() + after.size());
    while (text.size() < PasteboardExtractor::slicedTextBytes + 1024)
        text += line;
    return text + after;
}

struct LargeTextCase {
    const char* name;
    std::function<QByteArray()> make;
    ClipboardItemKind kind;
    /// The front application's identifier.
    QString source = u"org.gnome.TextEditor"_s;
    /// A type offered beside the text.
    QString marker = {};
};

const LargeTextCase kCases[] = {
    {"Prose", [] { return largeText("The quick brown fox jumps over the lazy dog; 0123456789 pack my box.\n"); },
     ClipboardItemKind::text},
    {"ChineseProse", [] { return largeText("The quick brown fox 敏捷的棕色狐狸跳过了懒狗。 0123456789\n"); },
     ClipboardItemKind::text},
    {"CrLfAndLoneCarriageReturns",
     [] { return largeText("first half\r\nsecond\r\r\nthird\rfourth\r\n", "\r\n\r\n  ", "  \r\n"); },
     ClipboardItemKind::text},
    {"CodeBySemicolonsAndIndents", [] { return largeText("    int value = compute(other);\n"); },
     ClipboardItemKind::code},
    {"JsonByItsBracesAndColons", [] { return largeText("  \"key\": \"value with words\",\n", "\n\t{\n", "}\n\n  "); },
     ClipboardItemKind::code},
    {"CodeByItsFirstWord", [] { return largeText("plain words on a line\n", "import os\n"); }, ClipboardItemKind::code},
    {"LeadingAndTrailingWhiteSpace", [] { return largeText("words and more words\n", "\n\n \t ", "\n \n\t"); },
     ClipboardItemKind::text},
    {"EmojiReadWhole", [] { return largeText("a laughing face 😀 and a family 👨‍👩‍👧 on a line\n"); },
     ClipboardItemKind::text},
    {"NoWhiteSpaceReadWhole", [] { return largeText("0123456789abcdef"); }, ClipboardItemKind::text},
    {"ByteOrderMarkReadWhole", [] { return largeText("a line of text\n", "\xEF\xBB\xBF"); }, ClipboardItemKind::text},
    {"ByteOrderMarksInside",
     [] {
         return largeText("\xEF\xBB\xBF"
                          "a line after a mark\n",
                          "start\n");
     },
     ClipboardItemKind::text},
    {"FromAPasswordManager", [] { return largeText("user name and password lines\n"); }, ClipboardItemKind::text,
     u"org.keepassxc.KeePassXC"_s},
    {"MarkedConcealed", [] { return largeText("user name and password lines\n"); }, ClipboardItemKind::text,
     u"org.gnome.TextEditor"_s, PasteboardType::concealed},
    {"PrivateKeyLinesTooLongForTheSecretTest",
     [] {
         return largeText("MIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n", "-----BEGIN PRIVATE KEY-----\n",
                          "-----END PRIVATE KEY-----\n");
     },
     ClipboardItemKind::text},
    {"NotUtf8InTheMiddle", [] { return largeText("valid text\n") + "\xC3\x28" + largeText("more text\n"); },
     ClipboardItemKind::other},
};

class LargeTextCapture : public ::testing::TestWithParam<LargeTextCase> {
protected:
    QTemporaryDir m_blobs;
    BlobStore m_blobStore{m_blobs.path()};
    FakePasteboard m_pasteboard;
    QDateTime m_now{QDate(2025, 5, 4), QTime(10, 30), Qt::UTC};
};

TEST_P(LargeTextCapture, GivesThePackageOfTheWholeText)
{
    const LargeTextCase& c = GetParam();
    const QByteArray bytes = c.make();
    PasteboardRepresentations item{{PasteboardType::utf8PlainText, bytes}};
    if (!c.marker.isEmpty())
        item.append({c.marker, QByteArray("secret")});
    m_pasteboard.simulateCopy({item});
    const RunningApplication front{c.source, u"Front"_s, 77, 0x400001};
    const std::optional<ExtractedClipboardPackage> sliced = PasteboardExtractor::extract(
        m_pasteboard, front, m_blobStore, PasteboardExtractor::inlinePayloadThresholdBytes, true, m_now);
    ASSERT_TRUE(sliced.has_value());

    // The text decoded whole, as it was read before large texts were read in slices.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::optional<QString> whole = decoder.decode(bytes);
    if (decoder.hasError())
        whole.reset();
    StoredPasteboardItem stored;
    for (const auto& [type, value] : item)
        stored.representations.insert(type, value);
    QStringList types;
    for (const auto& representation : item)
        types.append(representation.first);
    const std::optional<ExtractedClipboardPackage> expected = PasteboardExtractor::buildPackage(
        {stored}, bytes.size() + (c.marker.isEmpty() ? 0 : 6), {}, whole, std::nullopt, front.bundleID,
        front.localizedName, PasteboardExtractor::inlinePayloadThresholdBytes, {types}, true, m_now);
    ASSERT_TRUE(expected.has_value());

    const ClipboardItemRecord& got = sliced->record;
    const ClipboardItemRecord& want = expected->record;
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.checksum, want.checksum);
    EXPECT_EQ(got.textPreview, want.textPreview);
    EXPECT_EQ(got.characterCount, want.characterCount);
    EXPECT_EQ(got.lineCount, want.lineCount);
    EXPECT_EQ(got.byteCount, want.byteCount);
    EXPECT_EQ(got.isSensitive, want.isSensitive);
    EXPECT_EQ(got.pinboardID, want.pinboardID);
    EXPECT_EQ(got.isPinned, want.isPinned);
    EXPECT_EQ(got.externalBlobKey, want.externalBlobKey);
    EXPECT_FALSE(got.inlinePayload.has_value());

    // Stored as the payload's form made whole from the decoded text always was.
    ASSERT_TRUE(sliced->externalBlobData.has_value());
    StoredPasteboardPayload payload{.items = {stored}, .plainTextFallback = std::nullopt, .fileURLStrings = {}};
    if (whole)
        payload.plainTextFallback = QString(*whole).replace(u"\r\n"_s, u"\n"_s);
    const QByteArray form = encodePayloadPropertyList(payload);
    EXPECT_EQ(sliced->externalBlobData->size(), form.size());
    EXPECT_TRUE(sliced->externalBlobData->toByteArray() == form);
    EXPECT_TRUE(expected->externalBlobData->toByteArray() == form);

    // And written to the blob store as it is made.
    m_blobStore.write(*sliced->externalBlobData, *got.externalBlobKey);
    EXPECT_EQ(m_blobStore.read(*got.externalBlobKey), form);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeTextCapture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LargeTextCase>& info) { return info.param.name; });

}  // namespace
