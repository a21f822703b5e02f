// Large captures are built off the main thread: the same package as the main thread
// builds, delivered in the order of the copies, with the monitor's rules intact.
#include "core/capture/CaptureText.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/capture/MonitorFixture.h"
#include "core/capture/PasteboardExtractor.h"
#include "core/capture/PasteboardFilter.h"
#include "core/storage/BlobStore.h"
#include "core/storage/PayloadPropertyList.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/InMemoryUserDefaults.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

const RunningApplication kEditor{u"org.gnome.TextEditor"_s, u"Text Editor"_s, 501, 0x600001};

QByteArray pngBytes()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray linesOf(const QByteArray& line, qsizetype bytes)
{
    QByteArray text;
    while (text.size() < bytes)
        text += line;
    return text;
}

PasteboardRepresentations textItem(const QByteArray& text)
{
    return {{PasteboardType::utf8PlainText, text}};
}

// The package as extraction built it before reading and building were split: every text
// decoded as it was read, the checksum and the payload made from the decoded text.
std::optional<ExtractedClipboardPackage> referencePackage(const Pasteboard& pasteboard, const QDateTime& now)
{
    QList<QStringList> itemTypes;
    for (int i = 0; i < pasteboard.itemCount(); ++i)
        itemTypes.append(pasteboard.types(i));
    QList<StoredPasteboardItem> storedItems;
    qint64 total = 0;
    QList<QUrl> fileURLs;
    std::optional<QString> plainText;
    std::optional<QByteArray> imageData;
    for (int i = 0; i < itemTypes.size(); ++i) {
        StoredPasteboardItem stored;
        for (const QString& type : itemTypes[i]) {
            if (type == PasteboardFilter::sourceType())
                continue;
            const auto bytes = pasteboard.data(i, type);
            if (!bytes || bytes->isEmpty())
                continue;
            total += bytes->size();
            stored.representations.insert(type, *bytes);
            if (type == PasteboardType::fileURL) {
                if (auto text = CaptureText::decodeUtf8(*bytes)) {
                    const QUrl url(text->trimmed(), QUrl::StrictMode);
                    if (url.isValid() && url.scheme() == u"file"_s)
                        fileURLs.append(url.adjusted(QUrl::NormalizePathSegments));
                }
            }
            if (!plainText && type == PasteboardType::utf8PlainText)
                plainText = CaptureText::decodeUtf8(*bytes);
            if (!imageData && PasteboardExtractor::isImageUTI(type))
                imageData = *bytes;
        }
        if (!stored.representations.isEmpty())
            storedItems.append(stored);
    }
    if (!plainText)
        plainText = pasteboard.string(PasteboardType::utf8PlainText);
    return PasteboardExtractor::buildPackage(storedItems, total, fileURLs, plainText, imageData, kEditor.bundleID,
                                             kEditor.localizedName, PasteboardExtractor::inlinePayloadThresholdBytes,
                                             itemTypes, true, now);
}

// Every capture gets a new random id; the rest must match exactly.
std::optional<ExtractedClipboardPackage> withoutID(std::optional<ExtractedClipboardPackage> package)
{
    if (package)
        package->record.id.clear();
    return package;
}

class BackgroundCapture : public ::testing::Test, protected tessarine::testing::MonitorFixture {
protected:
    BackgroundCapture()
    {
        m_fake.workspace().setFrontApplication(kEditor);
        m_settings.autoCollectCredentials = true;
        m_settings.skipDetectedSecrets = false;
        m_monitor = makeMonitor();
        m_monitor->onCaptureDropped = [this](CaptureDropReason reason) { m_dropped.append(reason); };
        m_monitor->start();
    }

    // A copy as the monitor sees it, its pass run at once: no debounce is left to run a
    // second pass while a test waits for a capture being built.
    void copyAndSettle(const QList<PasteboardRepresentations>& items)
    {
        m_fake.pasteboard().simulateCopy(items);
        ASSERT_TRUE(m_monitor->capturePendingNow());
    }

    bool waitUntilDelivered(int count)
    {
        return waitFor([&] { return !m_monitor->isCaptureInFlight() && m_captured.size() >= count; }, 30000);
    }

    QList<CaptureDropReason> m_dropped;
};

struct ContentCase {
    const char* name;
    QList<PasteboardRepresentations> items;
    friend void PrintTo(const ContentCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const QList<ContentCase>& contentCases()
{
    static const QList<ContentCase> cases{
        {"shortText", {textItem("hello world")}},
        {"carriageReturnLineFeeds", {textItem("  hello\r\nworld  \r\n")}},
        {"loneCarriageReturn", {textItem("one\rtwo")}},
        {"byteOrderMark", {textItem("\xEF\xBB\xBFtext after a byte-order mark")}},
        {"chinese", {textItem("敏捷的棕色狐狸跳过了懒狗。\n第二行")}},
        {"nulInside", {textItem(QByteArray("before\0after", 12))}},
        {"code", {textItem("int main() {\n    return 0;\n}\nvoid f() { g(); }\n")}},
        {"link", {textItem("https://example.com/path?q=1")}},
        {"colour", {textItem("#FF8800")}},
        {"credential", {textItem("password: hunter2hunter2")}},
        {"onlySpaces", {textItem(" \n \t ")}},
        {"invalidThenValidText", {textItem("\xC3\x28"), textItem("valid second item")}},
        {"onlyInvalidText", {textItem("\xC3\x28 broken")}},
        {"image", {{{PasteboardType::png, pngBytes()}}}},
        {"imageWithText", {{{PasteboardType::png, pngBytes()}, {PasteboardType::utf8PlainText, "a caption"}}}},
        {"fileURL", {{{PasteboardType::fileURL, "file:///tmp/some%20file.txt"}}}},
        {"otherType", {{{u"com.example.custom"_s, "custom bytes"}}}},
        {"htmlAndText", {{{PasteboardType::html, "<b>bold</b>"}, {PasteboardType::utf8PlainText, "bold"}}}},
        {"largeAscii", {textItem(linesOf("The quick brown fox jumps over the lazy dog; 0123456789\n", 3 << 20))}},
        {"largeAsciiWithCrLf", {textItem(linesOf("a line ending the other way\r\n", 2 << 20))}},
        {"largeChinese", {textItem(linesOf("敏捷的棕色狐狸跳过了懒狗。 quick brown fox\n", 2 << 20))}},
        {"largeCode", {textItem(linesOf("    value = compute(x, y);\n", 2 << 20))}},
    };
    return cases;
}

class BackgroundCaptureContent : public BackgroundCapture, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(BackgroundCaptureContent, BuildsTheSamePackageAsTheMainThreadAndAsBefore)
{
    const ContentCase& c = GetParam();
    m_fake.pasteboard().simulateCopy(c.items);
    const QDateTime now = m_fake.clock().now();
    const auto reference = withoutID(referencePackage(m_fake.pasteboard(), now));
    const auto extracted = withoutID(PasteboardExtractor::extract(
        m_fake.pasteboard(), kEditor, m_blobStore, PasteboardExtractor::inlinePayloadThresholdBytes, true, now));
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(extracted, reference);

    m_monitor->setBackgroundCaptureBytes(0);
    copyAndSettle(c.items);
    EXPECT_TRUE(m_monitor->isCaptureInFlight());
    ASSERT_TRUE(waitUntilDelivered(1));
    ASSERT_EQ(m_captured.size(), 1);
    EXPECT_EQ(withoutID(m_captured.first()), reference);
    EXPECT_TRUE(m_dropped.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, BackgroundCaptureContent, ::testing::ValuesIn(contentCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundCapture, ALargeCopyIsBuiltOffTheMainThreadAndASmallOneOnIt)
{
    copyAndSettle({textItem("small")});
    EXPECT_FALSE(m_monitor->isCaptureInFlight());
    ASSERT_EQ(m_captured.size(), 1);

    copyAndSettle({textItem(linesOf("large text line\n", ClipboardMonitor::backgroundCaptureBytes))});
    EXPECT_TRUE(m_monitor->isCaptureInFlight());
    EXPECT_EQ(m_captured.size(), 1) << "delivered later, from the event loop";
    ASSERT_TRUE(waitUntilDelivered(2));
}

TEST_F(BackgroundCapture, CopiesReachTheOwnerInTheOrderTheyWereMade)
{
    const QList<QByteArray> copies{
        linesOf("first, large\n", 2 << 20),
        "second, small",
        linesOf("third, large\n", 3 << 20),
        "fourth, small",
        "fifth, small",
    };
    for (const QByteArray& text : copies) {
        copyAndSettle({textItem(text)});
        // A small copy behind a large one still being built waits for it.
        EXPECT_TRUE(m_monitor->isCaptureInFlight());
        EXPECT_TRUE(m_captured.isEmpty());
    }
    ASSERT_TRUE(waitUntilDelivered(copies.size()));
    ASSERT_EQ(m_captured.size(), copies.size());
    for (qsizetype i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_captured[i].record.textPreview, QString::fromUtf8(copies[i].left(4096)));
    }
    // Once the queue is empty, a small copy is built at once again.
    copyAndSettle({textItem("sixth, small")});
    EXPECT_FALSE(m_monitor->isCaptureInFlight());
    ASSERT_EQ(m_captured.size(), copies.size() + 1);
}

TEST_F(BackgroundCapture, TheSettingsOfTheCopysPassApplyWhenItIsBuilt)
{
    m_monitor->setBackgroundCaptureBytes(0);
    m_settings.skipDetectedSecrets = true;
    copyAndSettle({textItem("ghp_abcdefghijklmnopqrstuvwxyz0123456789")});
    // Changed while the copy is built: the pass's settings decide.
    m_settings.skipDetectedSecrets = false;
    ASSERT_TRUE(waitFor([&] { return !m_monitor->isCaptureInFlight(); }, 30000));
    spinEventLoop(20);
    EXPECT_TRUE(m_captured.isEmpty()) << "a detected secret is dropped";

    m_settings.autoCollectCredentials = false;
    copyAndSettle({textItem("password: hunter2hunter2")});
    m_settings.autoCollectCredentials = true;
    ASSERT_TRUE(waitUntilDelivered(1));
    EXPECT_TRUE(m_captured.first().record.isSensitive);
    EXPECT_EQ(m_captured.first().record.pinboardID, std::nullopt) << "filing was off when it was copied";
    EXPECT_TRUE(m_dropped.isEmpty());
}

TEST_F(BackgroundCapture, WritesALargePayloadsBlobOffTheMainThread)
{
    copyAndSettle({textItem(linesOf("a line of a large text\n", 2 << 20))});
    ASSERT_TRUE(waitUntilDelivered(1));
    const ExtractedClipboardPackage& package = m_captured.first();
    ASSERT_TRUE(package.externalBlobData && package.record.externalBlobKey);
    // No history store here: the file can only come from the capture thread.
    QFile blob(m_blobStore.fileURL(*package.record.externalBlobKey));
    ASSERT_TRUE(blob.open(QIODevice::ReadOnly));
    EXPECT_EQ(blob.readAll(), package.externalBlobData->toByteArray());
}

TEST_F(BackgroundCapture, StopDropsACaptureStillBeingBuilt)
{
    m_monitor->setBackgroundCaptureBytes(0);
    copyAndSettle({textItem("being built")});
    ASSERT_TRUE(m_monitor->isCaptureInFlight());
    m_monitor->stop();
    ASSERT_TRUE(waitFor([&] { return !m_monitor->isCaptureInFlight(); }, 30000));
    spinEventLoop(20);
    EXPECT_TRUE(m_captured.isEmpty());
}

TEST_F(BackgroundCapture, AMonitorGoneWhileACaptureIsBuiltDeliversNothing)
{
    m_monitor->setBackgroundCaptureBytes(0);
    copyAndSettle({textItem(linesOf("large\n", 4 << 20))});
    m_monitor.reset();
    spinEventLoop(50);
    EXPECT_TRUE(m_captured.isEmpty());
}

struct DropCase {
    const char* name;
    PasteboardReadFailure failure;
    QList<CaptureDropReason> told;
    friend void PrintTo(const DropCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class BackgroundCaptureDrops : public BackgroundCapture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BackgroundCaptureDrops, TellsOfACopyDroppedForItsSizeOrReadTimeOnly)
{
    m_fake.pasteboard().simulateCopy({textItem("half read")});
    m_fake.pasteboard().setContentsUnreadable(true, GetParam().failure);
    ASSERT_TRUE(m_monitor->capturePendingNow());
    EXPECT_EQ(m_dropped, GetParam().told);
    EXPECT_TRUE(m_captured.isEmpty());
    EXPECT_FALSE(m_monitor->isCaptureInFlight());

    copyAndSettle({textItem("next copy")});
    ASSERT_EQ(m_captured.size(), 1);
    EXPECT_EQ(m_dropped, GetParam().told) << "the next copy is recorded as usual";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundCaptureDrops,
    ::testing::Values(DropCase{"tooLarge", PasteboardReadFailure::tooLarge, {CaptureDropReason::tooLarge}},
                      DropCase{"timedOut", PasteboardReadFailure::timedOut, {CaptureDropReason::tooSlow}},
                      DropCase{"ownerGone", PasteboardReadFailure::other, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundCapture, AnOwnerThatHandsOverNotEvenItsTypesInTimeIsTold)
{
    m_fake.pasteboard().simulateCopy({});
    m_fake.pasteboard().setContentsUnreadable(true, PasteboardReadFailure::timedOut);
    ASSERT_TRUE(m_monitor->capturePendingNow());
    EXPECT_EQ(m_dropped, QList{CaptureDropReason::tooSlow});
    EXPECT_TRUE(m_captured.isEmpty());
}

TEST_F(BackgroundCapture, ACopyOverTheCaptureCapIsToldAsTooLarge)
{
    // Eight types sharing one 64 MiB buffer count 512 MiB; one byte more passes the cap.
    const QByteArray chunk(PasteboardExtractor::maxCapturePayloadBytes / 8, 'q');
    PasteboardRepresentations representations;
    for (int i = 0; i < 8; ++i)
        representations.append({u"com.example.part%1"_s.arg(i), chunk});
    representations.append({u"com.example.extra"_s, QByteArray("!")});
    m_fake.pasteboard().simulateCopy({representations});
    ASSERT_TRUE(m_monitor->capturePendingNow());
    EXPECT_EQ(m_dropped, QList{CaptureDropReason::tooLarge});
    EXPECT_TRUE(m_captured.isEmpty());
}

struct Utf8FallbackCase {
    const char* name;
    QByteArray utf8;
    friend void PrintTo(const Utf8FallbackCase& c, std::ostream* os)
    {
        tessarine::testing::printCase(os, c.name, c.utf8);
    }
};

class PayloadUtf8Fallback : public ::testing::TestWithParam<Utf8FallbackCase> {};

TEST_P(PayloadUtf8Fallback, EncodesAsTheDecodedTextDoes)
{
    const QByteArray& utf8 = GetParam().utf8;
    StoredPasteboardPayload payload;
    payload.items = {StoredPasteboardItem{{{PasteboardType::utf8PlainText, utf8}}}};
    StoredPasteboardPayload withText = payload;
    // Every character kept, a leading byte-order mark too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    withText.plainTextFallback = QString(decoder.decode(utf8));
    const QByteArray fromBytes = encodePayloadPropertyList(payload, utf8);
    EXPECT_EQ(fromBytes, encodePayloadPropertyList(withText));
    // Reading back drops a leading byte-order mark (the capture never stores one).
    if (!withText.plainTextFallback->startsWith(QChar(0xFEFF))) {
        EXPECT_EQ(decodePayloadPropertyList(fromBytes), withText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PayloadUtf8Fallback,
    ::testing::Values(Utf8FallbackCase{"empty", ""}, Utf8FallbackCase{"ascii", "plain ascii text\n"},
                      Utf8FallbackCase{"latin", "caf\xC3\xA9 cr\xC3\xA8me"},
                      Utf8FallbackCase{"chinese", "敏捷的棕色狐狸"},
                      Utf8FallbackCase{"outsideTheBasicPlane", "emoji \xF0\x9F\x98\x80 and \xF0\x9F\x90\xB1"},
                      Utf8FallbackCase{"nulInAscii", QByteArray("a\0b", 3)},
                      Utf8FallbackCase{"byteOrderMark", "\xEF\xBB\xBFkept"},
                      // Longer than one decoding slice, with a character across its edge.
                      Utf8FallbackCase{"acrossSlices", QByteArray((1 << 20) - 1, 'x') + "\xE6\x95\x8F tail"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PayloadUtf8FallbackBytes, RefusesBytesThatAreNotUtf8)
{
    const StoredPasteboardPayload payload;
    EXPECT_THROW(encodePayloadPropertyList(payload, "broken \xC3\x28"), std::invalid_argument);
    EXPECT_THROW(encodePayloadPropertyList(payload, "cut short \xE6\x95"), std::invalid_argument);
    StoredPasteboardPayload withText;
    withText.plainTextFallback = u"text"_s;
    EXPECT_THROW(encodePayloadPropertyList(withText, "text"), std::invalid_argument);
}

}  // namespace
