#include "core/capture/ClipboardMonitor.h"
#include "core/storage/BlobStore.h"
#include "core/storage/PayloadPropertyList.h"
#include "core/platform/UserDefaults.h"
#include "platform/desktop/SystemClock.h"
#include "platform/x11/X11ClipboardMapping.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11Workspace.h"
#include "support/GeneratedImages.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"
#include "ClipboardOwners.h"
#include "OwnerNotices.h"
#include "RealApplicationCopies.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace Qt::StringLiterals;
using namespace clipboard_owners;
using tessarine::X11ClipboardMapping::isProgramInternalTarget;

namespace {

// Defaults kept in memory: the monitor only writes its change count.
class MemoryDefaults final : public UserDefaults {
public:
    bool contains(const QString& key) const override { return m_integers.contains(key); }
    std::optional<QByteArray> data(const QString&) const override { return std::nullopt; }
    void setData(const QString&, const QByteArray&) override {}
    bool boolValue(const QString&) const override { return false; }
    void setBool(const QString&, bool) override {}
    qint64 integer(const QString& key) const override { return m_integers.value(key); }
    void setInteger(const QString& key, qint64 value) override { m_integers.insert(key, value); }
    void remove(const QString& key) override { m_integers.remove(key); }

private:
    QHash<QString, qint64> m_integers;
};

class CaptureFromX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            SKIP_OR_FAIL_UNDER_CI("needs an X display");
        if (!hasXclip())
            SKIP_OR_FAIL_UNDER_CI("xclip is not installed");
        m_pasteboard = std::make_unique<X11Pasteboard>(*QGuiApplication::clipboard());
        m_monitor = std::make_unique<ClipboardMonitor>(*m_pasteboard, m_workspace, m_blobStore, m_defaults, m_clock,
                                                       u"com.tessarine.app"_s, [this] { return m_settings; });
        m_monitor->onPackageCaptured = [this](const ExtractedClipboardPackage& package) { m_captured.append(package); };
        m_monitor->onPermissionStatusChanged = [this](PasteboardPermissionStatus) { ++m_passes; };
        m_monitor->onCaptureDropped = [this](CaptureDropReason) { ++m_drops; };
    }

    bool waitForPasses(int count)
    {
        return waitUntil([&] { return m_passes >= count; }, 8000);
    }

    // Waits for one more package than before; none when it did not come in time.
    std::optional<ExtractedClipboardPackage> nextCapture(qsizetype before)
    {
        if (!waitUntil([&] { return m_captured.size() > before; }, 8000))
            return std::nullopt;
        return m_captured.last();
    }

    // Waits until the capture after `before` is made or dropped, however long the work takes
    // on a busy machine: the guard only ends a hang (bench/ measures the speed).
    std::optional<ExtractedClipboardPackage> captureOutcome(qsizetype before)
    {
        constexpr int hangGuardMs = 120'000;
        if (!waitUntil([&] { return m_captured.size() > before || m_drops > 0; }, hangGuardMs)
            || m_captured.size() <= before)
            return std::nullopt;
        return m_captured.last();
    }

    // Starts the monitor, lets an exact owner copy `offered` and waits for the capture, made or
    // dropped; the item it stored goes to `item` (a capture of one item).
    std::optional<ExtractedClipboardPackage> captureExact(const QList<real_copies::OfferedTarget>& offered,
                                                          std::unique_ptr<Owner>& owner, StoredPasteboardItem& item)
    {
        m_monitor->start();
        owner = exactCopy(offered, m_folder);
        if (!owner)
            return std::nullopt;
        std::optional<ExtractedClipboardPackage> package = captureOutcome(0);
        if (!package)
            return std::nullopt;
        const std::optional<QByteArray> encoded =
            package->externalBlobData ? package->externalBlobData->toByteArray() : package->record.inlinePayload;
        const StoredPasteboardPayload payload =
            encoded ? decodePayloadPropertyList(*encoded) : StoredPasteboardPayload{};
        if (payload.items.size() != 1)
            return std::nullopt;
        item = payload.items[0];
        return package;
    }

    // Writes a stored item back and waits until this program has heard that it owns the
    // clipboard, so that its own answers are the ones read.
    void pasteBack(const StoredPasteboardItem& item)
    {
        PasteboardRepresentations written;
        for (auto it = item.representations.cbegin(); it != item.representations.cend(); ++it)
            written.append({it.key(), it.value()});
        const int before = m_pasteboard->changeCount();
        ASSERT_TRUE(m_pasteboard->writeItems({written}));
        ASSERT_TRUE(waitUntil([&] { return m_pasteboard->changeCount() != before; }, 5000));
    }

    static QByteArray png(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    OwnerNotices m_notices;
    QTemporaryDir m_blobs;
    QTemporaryDir m_folder;
    BlobStore m_blobStore{m_blobs.path()};
    MemoryDefaults m_defaults;
    SystemClock m_clock;
    X11Workspace m_workspace;
    AppSettings m_settings;
    std::unique_ptr<X11Pasteboard> m_pasteboard;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    QList<ExtractedClipboardPackage> m_captured;
    int m_passes = 0;
    int m_drops = 0;
};

TEST_F(CaptureFromX11, IgnoresWhatWasCopiedBeforeStartAndCapturesPlainText)
{
    m_notices.clear();
    auto before = xclipCopy(u"UTF8_STRING"_s, "copied before start");
    ASSERT_TRUE(waitUntil([&] { return m_notices.anotherClientOwnsAnnounced(); }, 5000));
    m_monitor->start();
    auto text = xclipCopy(u"UTF8_STRING"_s, "hello from xclip");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(m_captured.size(), 1);
    EXPECT_EQ(package->record.kind, ClipboardItemKind::text);
    EXPECT_EQ(package->record.textPreview, u"hello from xclip"_s);
    EXPECT_FALSE(package->record.isSensitive);
}

TEST_F(CaptureFromX11, CapturesAnHtmlFragmentAsOtherContent)
{
    m_monitor->start();
    auto owner = xclipCopy(u"text/html"_s, "<p>An <b>HTML</b> fragment</p>");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::other);
    const auto payload = decodePayloadPropertyList(*package->record.inlinePayload);
    ASSERT_EQ(payload.items.size(), 1);
    EXPECT_EQ(payload.items[0].representations.value(u"public.html"_s), QByteArray("<p>An <b>HTML</b> fragment</p>"));
}

TEST_F(CaptureFromX11, CapturesAPngImage)
{
    m_monitor->start();
    const QByteArray bytes = png(640, 480);
    auto owner = xclipCopy(u"image/png"_s, bytes);
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::image);
    EXPECT_EQ(package->record.imageWidth, 640);
    EXPECT_EQ(package->record.imageHeight, 480);
    EXPECT_TRUE(package->record.thumbnailPNG.has_value());
    EXPECT_EQ(package->rawImageDataForOCR, bytes);
    EXPECT_EQ(package->record.textPreview, u"图片 640 × 480"_s);
}

// Images cheap to copy but dear to decode, through the real selection: each is kept whole
// with the size its header gives; only those within their format's cap get a thumbnail.
struct LargeImageCase {
    const char* name;
    QByteArray (*make)();
    QString mimeType;
    QSize size;
    bool thumbnail;
    friend void PrintTo(const LargeImageCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class CaptureLargeImageFromX11 : public CaptureFromX11, public ::testing::WithParamInterface<LargeImageCase> {};

TEST_P(CaptureLargeImageFromX11, KeepsTheImageWithItsHeaderSize)
{
    const LargeImageCase& c = GetParam();
    m_monitor->start();
    const QByteArray bytes = c.make();
    auto owner = xclipCopy(c.mimeType, bytes);
    // A thumbnail of tens of megapixels takes seconds of one core.
    const auto package = captureOutcome(0);
    ASSERT_TRUE(package.has_value()) << "dropped: " << m_drops;
    EXPECT_EQ(package->record.kind, ClipboardItemKind::image);
    EXPECT_EQ(package->record.imageWidth, c.size.width());
    EXPECT_EQ(package->record.imageHeight, c.size.height());
    EXPECT_EQ(package->record.thumbnailPNG.has_value(), c.thumbnail);
    EXPECT_EQ(package->record.textPreview, u"图片 %1 × %2"_s.arg(c.size.width()).arg(c.size.height()));
    EXPECT_EQ(package->rawImageDataForOCR, bytes);
}

const LargeImageCase kLargeImages[] = {
    {"Png16384x8192", [] { return test::solidPng(16384, 8192); }, u"image/png"_s, {16384, 8192}, false},
    {"Gif32272x1036", [] { return test::tinyGif(32272, 1036); }, u"image/gif"_s, {32272, 1036}, true},
    {"GifOverTheCap", [] { return test::tinyGif(8000, 5001); }, u"image/gif"_s, {8000, 5001}, false},
};

INSTANTIATE_TEST_SUITE_P(Table, CaptureLargeImageFromX11, ::testing::ValuesIn(kLargeImages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureFromX11, CapturesAFileList)
{
    const QString first = m_folder.filePath(u"report.pdf"_s);
    const QString second = m_folder.filePath(u"notes.txt"_s);
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    m_monitor->start();
    auto owner =
        xclipCopy(u"text/uri-list"_s,
                  QUrl::fromLocalFile(first).toEncoded() + "\r\n" + QUrl::fromLocalFile(second).toEncoded() + "\r\n");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::file);
    EXPECT_EQ(package->record.filePaths(), (QStringList{first, second}));
    EXPECT_EQ(package->record.textPreview, first + u"\n"_s + second);
}

TEST_F(CaptureFromX11, FilesAPasswordManagerCopyAsACredential)
{
    m_monitor->start();
    auto owner = helperCopy(
        {{u"text/plain;charset=utf-8"_s, "correct-Horse-9"}, {u"x-kde-passwordManagerHint"_s, "secret"}}, m_folder);
    ASSERT_TRUE(owner);
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::text);
    EXPECT_TRUE(package->record.isSensitive);
    EXPECT_TRUE(package->record.isPinned);
    EXPECT_EQ(package->record.pinboardID, PinboardRecord::credentialsPinboardID);
}

TEST_F(CaptureFromX11, SkipsAPasswordManagerCopyWhenSecretsAreSkipped)
{
    m_settings.skipDetectedSecrets = true;
    m_monitor->start();
    auto secret = helperCopy(
        {{u"text/plain;charset=utf-8"_s, "correct-Horse-9"}, {u"x-kde-passwordManagerHint"_s, "secret"}}, m_folder);
    ASSERT_TRUE(secret);
    ASSERT_TRUE(waitForPasses(1));
    EXPECT_TRUE(m_captured.isEmpty());
    auto plain = xclipCopy(u"UTF8_STRING"_s, "ordinary words");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(m_captured.size(), 1);
    EXPECT_EQ(package->record.textPreview, u"ordinary words"_s);
}

TEST_F(CaptureFromX11, DropsTheCopyOfAnOwnerThatNeverAnswers)
{
    m_monitor->start();
    auto silent = helperCopy({}, m_folder);
    ASSERT_TRUE(silent);
    ASSERT_TRUE(waitForPasses(1));
    EXPECT_TRUE(m_captured.isEmpty());
    auto plain = xclipCopy(u"UTF8_STRING"_s, "after the silent one");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(m_captured.size(), 1);
    EXPECT_EQ(package->record.textPreview, u"after the silent one"_s);
}

// An owner that stops answering mid-read, as xclip does while it still serves a transfer to a
// requestor that was killed: a copy made while its read waits is read at once and recorded.
TEST_F(CaptureFromX11, RecordsACopyMadeWhileTheReadOfASilentOwnerWaits)
{
    m_monitor->start();
    auto silent = helperCopy({}, m_folder);
    ASSERT_TRUE(silent);
    ASSERT_TRUE(waitUntil([&] { return silent->asked().contains(u"TARGETS"_s); }, 8000));
    ASSERT_TRUE(m_monitor->isReadingContents());
    auto plain = xclipCopy(u"UTF8_STRING"_s, "copied while the read waits");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(m_captured.size(), 1);
    EXPECT_EQ(package->record.textPreview, u"copied while the read waits"_s);
}

// A password manager that clears its copy takes the clipboard with an empty text and its
// hint: no item, and the next copy is recorded as usual.
TEST_F(CaptureFromX11, RecordsNothingWhenAPasswordManagerClearsItsCopy)
{
    ASSERT_TRUE(m_settings.autoCollectCredentials);
    ASSERT_FALSE(m_settings.skipDetectedSecrets);
    m_monitor->start();
    auto clearing = exactCopy(real_copies::keePassXCClearing(), m_folder);
    ASSERT_TRUE(clearing);
    ASSERT_TRUE(waitForPasses(1));
    // The pass read the copy through: the empty text and the hint.
    ASSERT_TRUE(waitUntil([&] { return clearing->asked().contains(u"x-kde-passwordManagerHint"_s); }, 8000));
    auto plain = xclipCopy(u"UTF8_STRING"_s, "after the clearing");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(m_captured.size(), 1);
    EXPECT_EQ(package->record.textPreview, u"after the clearing"_s);
}

class CaptureFileManagerCopy : public CaptureFromX11,
                               public ::testing::WithParamInterface<real_copies::FileManagerCopy> {};

TEST_P(CaptureFileManagerCopy, KeepsEveryFile)
{
    QStringList paths;
    QStringList uris;
    for (const QString& name : {u"a one.txt"_s, u"café.pdf"_s, u"b.txt"_s}) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
        paths.append(path);
        uris.append(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
    }
    m_monitor->start();
    auto owner = exactCopy(GetParam().offer(uris, paths), m_folder);
    ASSERT_TRUE(owner);
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::file);
    EXPECT_EQ(package->record.filePaths(), paths);
    EXPECT_EQ(package->record.textPreview, paths.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Table, CaptureFileManagerCopy, ::testing::ValuesIn(real_copies::fileManagerCopies()),
                         [](const auto& info) { return std::string(info.param.name); });

// A browser's "Copy Image": fifteen conversions of one picture, each made anew when asked for.
// One is read and kept with the page's other targets; the item pastes as PNG and as BMP.
TEST_F(CaptureFromX11, ReadsOneImageOfABrowsersCopyAndPastesItInOtherTypes)
{
    constexpr int imageDelayMs = 500;
    const QImage picture = real_copies::photo(1024, 683);
    const QByteArray png = real_copies::encoded(picture, "png");
    m_monitor->start();
    auto owner = exactCopy(real_copies::browserImageCopy(picture, imageDelayMs), m_folder);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(waitUntil([&] { return m_monitor->isCapturePending() || m_passes > 0; }, 8000));
    // The pass only asks: the answers come while the event loop turns.
    if (m_monitor->isCapturePending())
        m_monitor->capturePendingNow();
    EXPECT_TRUE(m_captured.isEmpty()) << "the pass waited for an owner that takes 0.5 s per image";
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());

    QStringList askedImages;
    for (const QString& target : owner->asked()) {
        if (real_copies::browserImageTargets().contains(target))
            askedImages.append(target);
    }
    EXPECT_EQ(askedImages, QStringList{u"image/png"_s});
    EXPECT_EQ(package->record.kind, ClipboardItemKind::image);
    EXPECT_EQ(package->record.imageWidth, 1024);
    EXPECT_EQ(package->record.imageHeight, 683);
    EXPECT_EQ(package->rawImageDataForOCR, png);

    // Stored: the one image and the page's targets, nothing more.
    const std::optional<QByteArray> encoded =
        package->externalBlobData ? package->externalBlobData->toByteArray() : package->record.inlinePayload;
    ASSERT_TRUE(encoded.has_value());
    const StoredPasteboardPayload payload = decodePayloadPropertyList(*encoded);
    ASSERT_EQ(payload.items.size(), 1);
    qint64 expectedBytes = png.size();
    QStringList expectedTypes{PasteboardType::png};
    for (const auto& page : real_copies::browserPageTargets()) {
        expectedBytes += page.bytes->size();
        expectedTypes.append(page.target == u"text/html"_s ? PasteboardType::html : page.target);
    }
    QStringList storedTypes = payload.items[0].representations.keys();
    storedTypes.sort();
    expectedTypes.sort();
    EXPECT_EQ(storedTypes, expectedTypes);
    qint64 storedBytes = 0;
    for (const QByteArray& bytes : payload.items[0].representations)
        storedBytes += bytes.size();
    EXPECT_EQ(storedBytes, expectedBytes);
    EXPECT_EQ(payload.items[0].representations.value(PasteboardType::png), png);

    // Pasted back: a client asking for PNG or BMP gets the picture.
    owner.reset();
    PasteboardRepresentations item;
    for (auto it = payload.items[0].representations.cbegin(); it != payload.items[0].representations.cend(); ++it)
        item.append({it.key(), it.value()});
    ASSERT_TRUE(m_pasteboard->writeItems({item}));
    for (const char* format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        QProcess reader;
        reader.start(u"xclip"_s,
                     {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"image/"_s + QLatin1String(format)});
        ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 8000));
        QImage pasted;
        ASSERT_TRUE(pasted.loadFromData(reader.readAllStandardOutput(), format));
        EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), picture);
    }
}

QStringList sortedTypes(const StoredPasteboardItem& item)
{
    QStringList types = item.representations.keys();
    types.sort();
    return types;
}

// What xclip, another client, reads of this program's clipboard for `target`.
QByteArray readWithXclip(const QString& target)
{
    QProcess reader;
    reader.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, target});
    QByteArray read;
    waitUntil(
        [&] {
            read += reader.readAllStandardOutput();
            return reader.state() == QProcess::NotRunning;
        },
        8000);
    return read + reader.readAllStandardOutput();
}

// Emacs's host and user name, a portal's transfer tokens, a browser's and an editor's handles
// and an office suite's identity are not the copy: only the text is kept, and they are not
// even asked for.
TEST_F(CaptureFromX11, KeepsOnlyTheContentOfAnOwnerThatOffersItsOwnTargetsBesideText)
{
    QList<real_copies::OfferedTarget> offered = real_copies::emacsTextCopy("the copied words");
    offered.append(real_copies::internalTargetsBesideText("the copied words"));
    std::unique_ptr<Owner> owner;
    StoredPasteboardItem item;
    const auto package = captureExact(offered, owner, item);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.textPreview, u"the copied words"_s);
    EXPECT_EQ(sortedTypes(item), QStringList{PasteboardType::utf8PlainText});
    for (const QString& asked : owner->asked())
        EXPECT_FALSE(isProgramInternalTarget(asked)) << asked.toStdString();
}

// A GTK program's copy: LF in UTF8_STRING, CRLF in its text/plain forms. Pasted back, each form
// reads as the program wrote it, UTF8_STRING with LF (xterm, vim and python read that one).
TEST_F(CaptureFromX11, PastesEachTextFormBackWithTheLineEndingsItWasCopiedWith)
{
    std::unique_ptr<Owner> owner;
    StoredPasteboardItem item;
    const auto package = captureExact(real_copies::gtkTextCopy({u"a"_s, u"b"_s}), owner, item);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.textPreview, u"a\nb"_s);
    EXPECT_EQ(item.representations.value(PasteboardType::utf8PlainText), QByteArray("a\nb"));

    ASSERT_NO_FATAL_FAILURE(pasteBack(item));
    EXPECT_EQ(readWithXclip(u"UTF8_STRING"_s), QByteArray("a\nb"));
    EXPECT_EQ(readWithXclip(u"STRING"_s), QByteArray("a\nb"));
    EXPECT_EQ(readWithXclip(u"text/plain;charset=utf-8"_s), QByteArray("a\r\nb"));
    EXPECT_EQ(readWithXclip(u"text/plain"_s), QByteArray("a\r\nb"));
}

// An office suite's picture: the PNG is kept, not its five other forms of the same picture.
TEST_F(CaptureFromX11, KeepsOnePictureOfAnOfficeSuitesImage)
{
    const QImage picture = real_copies::photo(800, 600);
    const QByteArray png = real_copies::encoded(picture, "png");
    std::unique_ptr<Owner> owner;
    StoredPasteboardItem item;
    const auto package = captureExact(real_copies::libreOfficeImageCopy(picture), owner, item);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.kind, ClipboardItemKind::image);
    EXPECT_EQ(owner->asked(), QStringList{u"image/png"_s});
    EXPECT_EQ(sortedTypes(item), QStringList{PasteboardType::png});
    EXPECT_EQ(item.representations.value(PasteboardType::png), png);
    // The five other forms hold a bitmap each, as large as the picture unpacked.
    EXPECT_LT(package->record.byteCount, png.size() + 4096);
}

// A drawing program that takes its time for each of its thirty exports is asked for its SVG,
// one picture and its text, and for nothing else.
TEST_F(CaptureFromX11, AsksADrawingProgramOnlyForWhatPastesTheDrawingBack)
{
    constexpr int conversionMs = 300;
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"3\"/></svg>";
    const QByteArray png = real_copies::encoded(real_copies::photo(40, 30), "png");
    std::unique_ptr<Owner> owner;
    StoredPasteboardItem item;
    const auto package = captureExact(real_copies::drawingCopy(svg, png, "Shape", conversionMs), owner, item);
    ASSERT_TRUE(package.has_value()) << "dropped: " << m_drops;
    QStringList asked = owner->asked();
    asked.sort();
    EXPECT_EQ(asked, (QStringList{u"image/png"_s, u"image/x-inkscape-svg"_s, u"text/plain"_s}));
    EXPECT_EQ(package->record.kind, ClipboardItemKind::image);
    EXPECT_EQ(item.representations.value(u"image/x-inkscape-svg"_s), svg);
    EXPECT_EQ(item.representations.value(PasteboardType::png), png);

    ASSERT_NO_FATAL_FAILURE(pasteBack(item));
    EXPECT_EQ(readWithXclip(u"image/svg+xml"_s), svg);
    EXPECT_EQ(readWithXclip(u"image/x-inkscape-svg"_s), svg);
}

// --- Driven by the server's selection events, with no poll -------------------------------------

TEST_F(CaptureFromX11, ListensForSelectionChangesInsteadOfPolling)
{
    m_monitor->start();
    EXPECT_TRUE(m_monitor->isRunning());
    EXPECT_FALSE(m_monitor->isPolling());
    auto text = xclipCopy(u"UTF8_STRING"_s, "announced by the server");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.textPreview, u"announced by the server"_s);
    EXPECT_EQ(m_defaults.integer(ClipboardMonitor::changeCountKey), m_pasteboard->changeCount());
}

TEST_F(CaptureFromX11, ABurstOfChangesGivesOneCaptureOfTheLast)
{
    m_monitor->start();
    // Back to back, well inside one debounce interval.
    for (const QString& text : {u"one"_s, u"two"_s, u"three"_s})
        ASSERT_TRUE(m_pasteboard->writeString(text));
    ASSERT_TRUE(waitForPasses(1));
    const QDeadlineTimer settle(3 * ClipboardMonitor::debounceIntervalMs);
    waitUntil([&] { return settle.hasExpired(); }, 5000);
    EXPECT_EQ(m_passes, 1);
    ASSERT_EQ(m_captured.size(), 1);
    EXPECT_EQ(m_captured.first().record.textPreview, u"three"_s);
}

TEST_F(CaptureFromX11, SelectionChangesDuringAPauseAreConsumed)
{
    m_monitor->start();
    m_monitor->pauseIndefinitely();
    m_notices.clear();
    auto during = xclipCopy(u"UTF8_STRING"_s, "copied while paused");
    ASSERT_TRUE(waitUntil([&] { return m_notices.anotherClientOwnsAnnounced(); }, 5000));
    ASSERT_TRUE(waitUntil(
        [&] { return m_defaults.integer(ClipboardMonitor::changeCountKey) == m_pasteboard->changeCount(); }, 5000));
    m_monitor->resume();
    const QDeadlineTimer settle(3 * ClipboardMonitor::debounceIntervalMs);
    waitUntil([&] { return settle.hasExpired(); }, 5000);
    EXPECT_EQ(m_passes, 0);

    auto after = xclipCopy(u"UTF8_STRING"_s, "copied after the pause");
    const auto package = nextCapture(0);
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->record.textPreview, u"copied after the pause"_s);
}

}  // namespace
