#include "platform/x11/X11ClipboardMapping.h"
#include "support/PrintTo.h"
#include "RealApplicationCopies.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace tessarine::X11ClipboardMapping;
using namespace Qt::StringLiterals;

namespace {

QStringList typesOf(const PlannedItem& item)
{
    QStringList types;
    for (const auto& representation : item)
        types.append(representation.type);
    return types;
}

std::function<std::optional<QByteArray>(const QString&)> noUriList()
{
    return [](const QString&) { return std::nullopt; };
}

// Reads what an owner offering `offered` answers.
std::function<std::optional<QByteArray>(const QString&)> readFrom(const QList<real_copies::OfferedTarget>& offered)
{
    return [offered](const QString& target) -> std::optional<QByteArray> {
        for (const auto& candidate : offered) {
            if (candidate.target == target)
                return candidate.bytes;
        }
        return std::nullopt;
    };
}

QStringList targetsOf(const QList<real_copies::OfferedTarget>& offered)
{
    QStringList targets{u"TIMESTAMP"_s, u"TARGETS"_s, u"MULTIPLE"_s};
    for (const auto& target : offered)
        targets.append(target.target);
    return targets;
}

struct PlanCase {
    const char* name;
    QStringList targets;
    QStringList types;
    friend void PrintTo(const PlanCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class ClipboardTargets : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ClipboardTargets, BecomeTheCoreTypes)
{
    const auto items = planItems(GetParam().targets, noUriList());
    if (GetParam().types.isEmpty()) {
        EXPECT_TRUE(items.isEmpty());
        return;
    }
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(typesOf(items.first()), GetParam().types);
}

const PlanCase kPlanCases[] = {
    {"BookkeepingOnlyIsEmpty",
     {u"TARGETS"_s, u"TIMESTAMP"_s, u"MULTIPLE"_s, u"SAVE_TARGETS"_s, u"DELETE"_s, u"INCR"_s},
     {}},
    {"TextAliasesBecomeOneType",
     {u"TARGETS"_s, u"UTF8_STRING"_s, u"STRING"_s, u"TEXT"_s, u"text/plain"_s, u"text/plain;charset=utf-8"_s},
     {PasteboardType::utf8PlainText}},
    {"RichTextKeepsTheOwnersOrder",
     {u"text/html"_s, u"text/plain;charset=utf-8"_s, u"text/rtf"_s},
     {PasteboardType::html, PasteboardType::utf8PlainText, PasteboardType::rtf}},
    {"ImagesAreOnePicture",
     {u"image/jpeg"_s, u"image/tiff"_s, u"image/png"_s, u"image/gif"_s, u"image/webp"_s},
     {PasteboardType::png}},
    {"BestLosslessImageWithoutPng", {u"image/jpeg"_s, u"image/bmp"_s, u"image/tiff"_s}, {PasteboardType::tiff}},
    {"FirstImageWhenNoneIsLossless", {u"image/webp"_s, u"image/jpeg"_s}, {PasteboardType::webp}},
    {"ImageOfATypeTheCoreDoesNotKeepIsKeptAsPng", {u"image/jpeg"_s, u"image/x-MS-bmp"_s}, {PasteboardType::png}},
    {"VectorDrawingIsNoConversion",
     {u"image/svg+xml"_s, u"image/png"_s, u"text/plain;charset=utf-8"_s},
     {u"image/svg+xml"_s, PasteboardType::png, PasteboardType::utf8PlainText}},
    {"PasswordManagerHints",
     {u"UTF8_STRING"_s, u"x-kde-passwordManagerHint"_s, u"text/x-kde-passwordManagerHint"_s},
     {PasteboardType::utf8PlainText, PasteboardType::concealed}},
    {"ReassertedClipboardIsTransient",
     {u"UTF8_STRING"_s, u"application/x-kde-onlyReplaceEmpty"_s},
     {PasteboardType::utf8PlainText, PasteboardType::transient}},
    {"UnknownTargetsKeepTheirNames",
     {u"application/x-qt-image"_s, u"org.nspasteboard.source"_s},
     {u"application/x-qt-image"_s, PasteboardType::source}},
    {"LegacyTextAloneIsNotText", {u"COMPOUND_TEXT"_s}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, ClipboardTargets, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardMapping, ReadsTextFromTheBestOfferedTarget)
{
    const auto items = planItems({u"STRING"_s, u"UTF8_STRING"_s}, noUriList());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0][0].target, u"UTF8_STRING"_s);
}

TEST(ClipboardMapping, ConvertsLatin1StringToUtf8)
{
    EXPECT_EQ(convertReadBytes(u"STRING"_s, QByteArray("caf\xe9", 4)), u"café"_s.toUtf8());
    EXPECT_EQ(convertReadBytes(u"UTF8_STRING"_s, "x"), QByteArray("x"));
}

TEST(ClipboardMapping, SplitsFileUrisIntoItemsAndDropsTheGnomeDuplicate)
{
    const auto items =
        planItems({u"x-special/gnome-copied-files"_s, u"text/uri-list"_s, u"UTF8_STRING"_s}, [](const QString&) {
            return std::optional<QByteArray>("# comment\r\nfile:///a\r\nfile:///b%20c\r\n");
        });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(typesOf(items[0]), (QStringList{PasteboardType::fileURL, PasteboardType::utf8PlainText}));
    EXPECT_EQ(items[0][0].bytes, QByteArray("file:///a"));
    EXPECT_EQ(typesOf(items[1]), QStringList{PasteboardType::fileURL});
    EXPECT_EQ(items[1][0].bytes, QByteArray("file:///b%20c"));
}

TEST(ClipboardMapping, KeepsAUriListOfWebLinksUnderItsOwnName)
{
    const auto items = planItems({u"text/uri-list"_s},
                                 [](const QString&) { return std::optional<QByteArray>("https://example.com/\r\n"); });
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(typesOf(items[0]), QStringList{u"text/uri-list"_s});
}

TEST(ClipboardMapping, OffersTheFirstItemsTypesUnderTheirMimeNames)
{
    std::unique_ptr<QMimeData> mime(mimeDataForItems({{{PasteboardType::utf8PlainText, "héllo"},
                                                       {PasteboardType::html, "<i>x</i>"},
                                                       {PasteboardType::source, "com.tessarine.app"},
                                                       {PasteboardType::concealed, "secret"}},
                                                      {{PasteboardType::utf8PlainText, "second item ignored"}}}));
    EXPECT_EQ(mime->data(u"text/plain;charset=utf-8"_s), QByteArray("héllo"));
    EXPECT_EQ(mime->text(), u"héllo"_s);
    EXPECT_EQ(mime->data(u"text/plain"_s), QByteArray("héllo"));
    EXPECT_EQ(mime->data(u"text/html"_s), QByteArray("<i>x</i>"));
    EXPECT_EQ(mime->data(u"org.nspasteboard.source"_s), QByteArray("com.tessarine.app"));
    EXPECT_EQ(mime->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
}

TEST(ClipboardMapping, ServesAStoredTextFromItsOwnBytesWithoutConvertingThem)
{
    const QByteArray text(4 << 20, 'x');
    std::unique_ptr<QMimeData> mime(mimeDataForItems({{{PasteboardType::utf8PlainText, text}}}));
    // The very bytes stored: a large text is never decoded and encoded again while served.
    for (const QString& format : {u"text/plain"_s, u"text/plain;charset=utf-8"_s}) {
        SCOPED_TRACE(format.toStdString());
        EXPECT_EQ(mime->data(format).constData(), text.constData());
    }
    EXPECT_TRUE(mime->hasText());
}

TEST(ClipboardMapping, ConsidersOnlyTheFirstTargetsOfAnOwnerOfferingTensOfThousands)
{
    QStringList targets{u"text/html"_s, u"UTF8_STRING"_s};
    for (int i = 0; i < 40'000; ++i)
        targets.append(u"application/x-made-up-%1"_s.arg(i));
    targets.append(u"image/png"_s);
    const auto items = planItems(targets, noUriList());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].size(), maxTargets);
    EXPECT_EQ(items[0][0].type, PasteboardType::html);
    EXPECT_EQ(items[0][1].type, PasteboardType::utf8PlainText);
    for (const auto& representation : items[0])
        EXPECT_NE(representation.type, PasteboardType::png);
}

// Every file of a file manager's copy is kept, from the exact bytes it writes.
class FileManagerCopies : public ::testing::TestWithParam<real_copies::FileManagerCopy> {};

TEST_P(FileManagerCopies, KeepEveryFile)
{
    const QStringList paths{u"/home/u/Documents/a one.txt"_s, u"/home/u/Documents/café.txt"_s, u"/home/u/b.pdf"_s};
    QStringList uris;
    for (const QString& path : paths)
        uris.append(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
    const auto offered = GetParam().offer(uris, paths);
    const auto items = planItems(targetsOf(offered), readFrom(offered));
    ASSERT_EQ(items.size(), paths.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(items[i].isEmpty());
        EXPECT_EQ(items[i][0].type, PasteboardType::fileURL);
        EXPECT_EQ(items[i][0].bytes, uris[i].toLatin1());
        EXPECT_EQ(QUrl::fromEncoded(*items[i][0].bytes, QUrl::StrictMode).toLocalFile(), paths[i]);
    }
    // The file list is the copy: no second list under another name.
    for (const auto& representation : items[0])
        EXPECT_FALSE(representation.type.startsWith(u"x-special/"_s)) << representation.type.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, FileManagerCopies, ::testing::ValuesIn(real_copies::fileManagerCopies()),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddressListCase {
    const char* name;
    QByteArray bytes;
    bool copiedFiles;
    QList<QByteArray> addresses;
    friend void PrintTo(const AddressListCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class AddressLists : public ::testing::TestWithParam<AddressListCase> {};

TEST_P(AddressLists, AreReadAsWritten)
{
    EXPECT_EQ(fileAddresses(GetParam().bytes, GetParam().copiedFiles), GetParam().addresses);
}

const AddressListCase kAddressLists[] = {
    {"CrlfAndNul", QByteArray("file:///a\r\nfile:///b\0", 21), false, {"file:///a", "file:///b"}},
    {"LfAndNewline", "file:///a\nfile:///b\n", false, {"file:///a", "file:///b"}},
    {"CommentsAndBlankLines", "# copied\r\n\r\nfile:///a\r\n", false, {"file:///a"}},
    {"CutFiles", "cut\nfile:///a\nfile:///b", true, {"file:///a", "file:///b"}},
    {"CopiedFilesWithoutItsFirstLine", "file:///a\nfile:///b", true, {}},
    {"WebAddressesAreNoFiles", "file:///a\r\nhttps://example.com/\r\n", false, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, AddressLists, ::testing::ValuesIn(kAddressLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardMapping, ReadsOneImageOfABrowsersFifteenAndKeepsItsOtherTargets)
{
    const auto offered = real_copies::browserImageCopy(QImage(4, 3, QImage::Format_RGB32), 0);
    QStringList asked;
    const auto items = planItems(targetsOf(offered), [&](const QString& target) {
        asked.append(target);
        return std::optional<QByteArray>();
    });
    EXPECT_TRUE(asked.isEmpty()) << "only a file list is read while planning";
    ASSERT_EQ(items.size(), 1);
    QStringList imageTargets;
    for (const auto& representation : items[0]) {
        if (isImageTarget(representation.target))
            imageTargets.append(representation.target);
    }
    EXPECT_EQ(imageTargets, QStringList{u"image/png"_s});
    EXPECT_EQ(typesOf(items[0]),
              (QStringList{u"text/_moz_htmlcontext"_s, u"text/_moz_htmlinfo"_s, PasteboardType::html,
                           u"text/x-moz-url-priv"_s, PasteboardType::png}));
}

TEST(ClipboardMapping, KeepsAnImageOfATypeTheCoreDoesNotKeepAsPng)
{
    const QImage picture = real_copies::photo(40, 30);
    const QByteArray png = convertReadBytes(u"image/x-MS-bmp"_s, real_copies::encoded(picture, "bmp"));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    EXPECT_EQ(decoded.size(), picture.size());
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_TRUE(convertReadBytes(u"image/x-icon"_s, "not an image").isEmpty());
    const QByteArray jpeg = real_copies::encoded(picture, "jpeg");
    EXPECT_EQ(convertReadBytes(u"image/jpeg"_s, jpeg), jpeg) << "a type the core keeps stays as copied";
}

TEST(ClipboardMapping, OffersAnImageInTheOtherCommonTypes)
{
    const QImage picture = real_copies::photo(40, 30);
    const QByteArray png = real_copies::encoded(picture, "png");
    std::unique_ptr<QMimeData> mime(mimeDataForItems({{{PasteboardType::png, png}, {PasteboardType::html, "<img>"}}}));
    EXPECT_EQ(mime->data(u"image/png"_s), png) << "the stored picture goes out as it was copied";
    for (const char* format : {"bmp", "jpeg", "tiff"}) {
        SCOPED_TRACE(format);
        const QString target = u"image/"_s + QLatin1String(format);
        ASSERT_TRUE(mime->formats().contains(target));
        QImage converted;
        ASSERT_TRUE(converted.loadFromData(mime->data(target), format));
        EXPECT_EQ(converted.size(), picture.size());
    }
    EXPECT_EQ(mime->data(u"text/html"_s), QByteArray("<img>"));
}

}  // namespace

namespace {

// The owner's targets as a reading client finds them: in its order, behind the bookkeeping.
QList<PlannedItem> planFrom(const QList<real_copies::OfferedTarget>& offered)
{
    return planItems(targetsOf(offered), readFrom(offered));
}

PasteboardRepresentations storedAs(const PlannedItem& item, const QList<real_copies::OfferedTarget>& offered)
{
    PasteboardRepresentations stored;
    const auto read = readFrom(offered);
    for (const auto& representation : item) {
        const std::optional<QByteArray> bytes =
            representation.bytes ? representation.bytes : read(representation.target);
        if (bytes && !bytes->isEmpty())
            stored.append({representation.type, *bytes});
    }
    return stored;
}

QStringList storedTypes(const PasteboardRepresentations& stored)
{
    QStringList types;
    for (const auto& representation : stored)
        types.append(representation.first);
    return types;
}

struct InternalTargetCase {
    const char* name;
    QString target;
    friend void PrintTo(const InternalTargetCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class ProgramInternalTargets : public ::testing::TestWithParam<InternalTargetCase> {};

TEST_P(ProgramInternalTargets, AreNeitherKeptNorOffered)
{
    const QString& target = GetParam().target;
    EXPECT_TRUE(isProgramInternalTarget(target));
    const auto items = planItems({u"TARGETS"_s, target, u"UTF8_STRING"_s}, noUriList());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(typesOf(items[0]), QStringList{PasteboardType::utf8PlainText});
    EXPECT_TRUE(planItems({u"TARGETS"_s, target}, noUriList()).isEmpty()) << "no content, no item";

    // An item stored with it before it was kept out pastes without it.
    const ClipboardOffer offer = offerForItems({{{PasteboardType::utf8PlainText, "text"}, {target, "handle"}}});
    std::unique_ptr<QMimeData> mime(offer.mime);
    EXPECT_FALSE(offer.served.contains(target));
    EXPECT_FALSE(mime->formats().contains(target));
    EXPECT_EQ(offer.served.value(u"UTF8_STRING"_s).bytes, QByteArray("text"));
}

const InternalTargetCase kInternalTargets[] = {
    {"HostName", u"HOST_NAME"_s},
    {"User", u"USER"_s},
    {"Class", u"CLASS"_s},
    {"Name", u"NAME"_s},
    {"OwnerOs", u"OWNER_OS"_s},
    {"Length", u"LENGTH"_s},
    {"ClientWindow", u"CLIENT_WINDOW"_s},
    {"PortalFileTransfer", u"application/vnd.portal.filetransfer"_s},
    {"PortalFiles", u"application/vnd.portal.files"_s},
    {"ChromiumSourceToken", u"chromium/x-internal-source-rfh-token"_s},
    {"GtkTextBufferContents", u"GTK_TEXT_BUFFER_CONTENTS"_s},
    {"LibreOfficeInternalId", u"application/x-libreoffice-internal-id-8817"_s},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgramInternalTargets, ::testing::ValuesIn(kInternalTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardMapping, ContentTargetsAreNotTakenForInternalOnes)
{
    for (const QString& target : {u"UTF8_STRING"_s, u"text/html"_s, u"image/png"_s, u"application/x-libreoffice-tsvc"_s,
                                  u"text/uri-list"_s, u"x-special/gnome-copied-files"_s, u"NAMES"_s}) {
        EXPECT_FALSE(isProgramInternalTarget(target)) << target.toStdString();
    }
}

TEST(ClipboardMapping, KeepsOnlyTheTextOfAnEmacsCopy)
{
    const auto offered = real_copies::emacsTextCopy("copied in emacs");
    const auto items = planFrom(offered);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(storedAs(items[0], offered),
              (PasteboardRepresentations{{PasteboardType::utf8PlainText, "copied in emacs"}}));
}

// --- Line endings ---------------------------------------------------------------------------

TEST(ClipboardMapping, TakesTheTextFromUtf8StringAndKeepsTheOwnersOtherFormsWhereTheyDiffer)
{
    const auto offered = real_copies::gtkTextCopy({u"def f():"_s, u"    return 1"_s, u""_s});
    const auto items = planFrom(offered);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(storedAs(items[0], offered),
              (PasteboardRepresentations{
                  {PasteboardType::utf8PlainText, "def f():\n    return 1\n"},
                  {u"text/plain;charset=utf-8"_s, "def f():\r\n    return 1\r\n"},
                  {u"text/plain"_s, "def f():\r\n    return 1\r\n"},
              }));
}

TEST(ClipboardMapping, ReadsTheOtherTextFormsOnlyBesideAMultiLineText)
{
    QStringList asked;
    const auto items = planItems({u"UTF8_STRING"_s, u"text/plain;charset=utf-8"_s, u"text/plain"_s},
                                 [&](const QString& target) -> std::optional<QByteArray> {
                                     asked.append(target);
                                     return target == u"UTF8_STRING"_s ? "one line" : "one line\r\n";
                                 });
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(typesOf(items[0]), QStringList{PasteboardType::utf8PlainText});
    EXPECT_EQ(asked, QStringList{u"UTF8_STRING"_s});
}

struct TextVariantCase {
    const char* name;
    QByteArray text;
    std::optional<QByteArray> variant;
    bool read;
    std::optional<QByteArray> kept;
    friend void PrintTo(const TextVariantCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class TextVariants : public ::testing::TestWithParam<TextVariantCase> {};

TEST_P(TextVariants, AreReadAndKeptOnlyWhereTheyCanDiffer)
{
    EXPECT_EQ(readsTextVariant(GetParam().text), GetParam().read);
    EXPECT_EQ(keptTextVariant(GetParam().text, GetParam().variant), GetParam().kept);
}

const TextVariantCase kTextVariants[] = {
    {"CrlfBesideLf", "a\nb", QByteArray("a\r\nb"), true, QByteArray("a\r\nb")},
    {"SameBytes", "a\nb", QByteArray("a\nb"), true, std::nullopt},
    {"OneLineIsNotReadTwice", "one line", QByteArray("one line"), false, std::nullopt},
    {"RefusedForm", "a\nb", std::nullopt, true, std::nullopt},
    {"EmptyForm", "a\nb", QByteArray(), true, std::nullopt},
    {"LargeTextIsNotReadTwice", QByteArray(2 << 20, 'x') + '\n', QByteArray("x"), false, QByteArray("x")},
};

INSTANTIATE_TEST_SUITE_P(Table, TextVariants, ::testing::ValuesIn(kTextVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardMapping, AnswersEachTextFormWithTheBytesTheOwnerGaveForIt)
{
    const ClipboardOffer offer =
        offerForItems({{{u"text/plain;charset=utf-8"_s, "a\r\nb"}, {PasteboardType::utf8PlainText, "a\nb"}}});
    std::unique_ptr<QMimeData> mime(offer.mime);
    EXPECT_EQ(offer.served.value(u"UTF8_STRING"_s).resolve(u"UTF8_STRING"_s), QByteArray("a\nb"));
    EXPECT_EQ(offer.served.value(u"STRING"_s).resolve(u"STRING"_s), QByteArray("a\nb"));
    EXPECT_EQ(offer.served.value(u"text/plain;charset=utf-8"_s).bytes, QByteArray("a\r\nb"));
    EXPECT_EQ(mime->data(u"text/plain;charset=utf-8"_s), QByteArray("a\nb"))
        << "the toolkit makes UTF8_STRING of it where it answers a request itself";
    EXPECT_EQ(offer.served.value(u"text/plain"_s).bytes, QByteArray("a\nb")) << "none stored: the LF text";
}

// --- Files ----------------------------------------------------------------------------------

// What each file manager looks for on the clipboard before it enables Paste, and reads the
// files from.
struct FileManagerPaste {
    const char* name;
    QString target;
    bool copiedFiles;
    friend void PrintTo(const FileManagerPaste& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class FileManagerPastes : public ::testing::TestWithParam<FileManagerPaste> {};

TEST_P(FileManagerPastes, FindEveryFileOfAStoredFileItem)
{
    const QStringList paths{u"/home/u/Documents/a one.txt"_s, u"/home/u/Documents/café.txt"_s, u"/home/u/b.pdf"_s};
    QList<PasteboardRepresentations> items;
    QList<QByteArray> uris;
    for (const QString& path : paths) {
        uris.append(QUrl::fromLocalFile(path).toEncoded());
        items.append({{PasteboardType::fileURL, uris.last()}});
    }
    const ClipboardOffer offer = offerForItems(items);
    std::unique_ptr<QMimeData> mime(offer.mime);
    const FileManagerPaste& manager = GetParam();
    ASSERT_TRUE(offer.served.contains(manager.target));
    ASSERT_TRUE(mime->formats().contains(manager.target));
    const QByteArray list = offer.served.value(manager.target).bytes;
    EXPECT_EQ(fileAddresses(list, manager.copiedFiles), uris);
    if (manager.copiedFiles) {
        EXPECT_TRUE(list.startsWith("copy\n"));
    }
    EXPECT_EQ(offer.served.value(u"text/plain"_s).bytes, paths.join(u'\n').toUtf8());
}

const FileManagerPaste kFileManagerPastes[] = {
    {"Nautilus", u"x-special/gnome-copied-files"_s, true},
    {"Caja", u"x-special/mate-copied-files"_s, true},
    {"Nemo", u"x-special/gnome-copied-files"_s, true},
    {"Thunar", u"x-special/gnome-copied-files"_s, true},
    {"PCManFM", u"text/uri-list"_s, false},
    {"Dolphin", u"text/uri-list"_s, false},
};

INSTANTIATE_TEST_SUITE_P(Table, FileManagerPastes, ::testing::ValuesIn(kFileManagerPastes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardMapping, FilesCutAreServedAsCutToEveryFileManager)
{
    const QList<real_copies::OfferedTarget> cut{
        {u"x-special/mate-copied-files"_s, QByteArray("cut\nfile:///tmp/a%20b\nfile:///tmp/c")},
        {u"text/uri-list"_s, QByteArray("file:///tmp/a%20b\r\nfile:///tmp/c\r\n")},
    };
    const auto items = planFrom(cut);
    ASSERT_EQ(items.size(), 2);
    QList<PasteboardRepresentations> stored;
    for (const PlannedItem& item : items)
        stored.append(storedAs(item, cut));
    EXPECT_EQ(storedTypes(stored[0]), (QStringList{PasteboardType::fileURL, u"application/x-kde-cutselection"_s}));
    const ClipboardOffer offer = offerForItems(stored);
    std::unique_ptr<QMimeData> mime(offer.mime);
    EXPECT_EQ(offer.served.value(u"x-special/mate-copied-files"_s).bytes,
              QByteArray("cut\nfile:///tmp/a%20b\nfile:///tmp/c"));
    EXPECT_EQ(offer.served.value(u"x-special/gnome-copied-files"_s).bytes,
              QByteArray("cut\nfile:///tmp/a%20b\nfile:///tmp/c"));
    EXPECT_EQ(offer.served.value(u"application/x-kde-cutselection"_s).bytes, QByteArray("1"));
}

TEST(ClipboardMapping, ServesKdesCutMarkOnlyWhereItWasRead)
{
    const ClipboardOffer copied = offerForItems({{{PasteboardType::fileURL, "file:///tmp/a"}}});
    std::unique_ptr<QMimeData> copiedMime(copied.mime);
    EXPECT_FALSE(copied.served.contains(u"application/x-kde-cutselection"_s));
    EXPECT_TRUE(copied.served.value(u"x-special/mate-copied-files"_s).bytes.startsWith("copy\n"));
    const ClipboardOffer dolphin =
        offerForItems({{{PasteboardType::fileURL, "file:///tmp/a"}, {u"application/x-kde-cutselection"_s, "0"}}});
    std::unique_ptr<QMimeData> dolphinMime(dolphin.mime);
    EXPECT_EQ(dolphin.served.value(u"application/x-kde-cutselection"_s).bytes, QByteArray("0"));
    EXPECT_TRUE(dolphin.served.value(u"x-special/gnome-copied-files"_s).bytes.startsWith("copy\n"));
}

// --- Pictures -------------------------------------------------------------------------------

TEST(ClipboardMapping, KeepsOnlyThePngOfAnOfficeSuitesPicture)
{
    const QImage picture = real_copies::photo(80, 60);
    const auto offered = real_copies::libreOfficeImageCopy(picture);
    const auto items = planFrom(offered);
    ASSERT_EQ(items.size(), 1);
    const PasteboardRepresentations stored = storedAs(items[0], offered);
    EXPECT_EQ(storedTypes(stored), QStringList{PasteboardType::png});
    for (const QString& form : real_copies::officePictureForms())
        EXPECT_TRUE(isImageTarget(form)) << form.toStdString();
}

TEST(ClipboardMapping, ReadsAnOfficeSuitesBitmapOnlyWhereNoStandardPictureIsOffered)
{
    const QStringList forms = real_copies::officePictureForms();
    EXPECT_EQ(chooseImageTarget(forms), forms.first());
    EXPECT_EQ(chooseImageTarget(QStringList(forms) << u"image/bmp"_s), u"image/bmp"_s);
    EXPECT_TRUE(chooseImageTarget(forms.mid(1)).isEmpty()) << "metafiles and picture streams are no picture to read";
}

TEST(ClipboardMapping, ReadsOneSvgOnePictureAndTheTextOfADrawing)
{
    const auto offered = real_copies::drawingCopy("<svg/>", "png", "Shape", 0);
    const auto items = planFrom(offered);
    ASSERT_EQ(items.size(), 1);
    QStringList targets;
    for (const auto& representation : items[0])
        targets.append(representation.target);
    EXPECT_EQ(targets, (QStringList{u"image/x-inkscape-svg"_s, u"image/png"_s, u"text/plain"_s}));
    EXPECT_EQ(typesOf(items[0]),
              (QStringList{u"image/x-inkscape-svg"_s, PasteboardType::png, PasteboardType::utf8PlainText}));
}

struct SvgChoiceCase {
    const char* name;
    QStringList targets;
    QString chosen;
    friend void PrintTo(const SvgChoiceCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class SvgChoices : public ::testing::TestWithParam<SvgChoiceCase> {};

TEST_P(SvgChoices, TakeTheRichestForm)
{
    EXPECT_EQ(chooseSvgTarget(GetParam().targets), GetParam().chosen);
}

const SvgChoiceCase kSvgChoices[] = {
    {"ProgramsOwnDialect", {u"image/svg+xml"_s, u"image/x-inkscape-svg"_s}, u"image/x-inkscape-svg"_s},
    {"PlainSvgOverCompressed", {u"image/svg+xml-compressed"_s, u"image/svg+xml"_s}, u"image/svg+xml"_s},
    {"CompressedWhenAlone", {u"image/png"_s, u"image/svg+xml-compressed"_s}, u"image/svg+xml-compressed"_s},
    {"NoSvg", {u"image/png"_s, u"application/pdf"_s}, QString()},
};

INSTANTIATE_TEST_SUITE_P(Table, SvgChoices, ::testing::ValuesIn(kSvgChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardMapping, OffersADrawingProgramsSvgAsSvgToEveryProgram)
{
    const ClipboardOffer offer =
        offerForItems({{{u"image/x-inkscape-svg"_s, "<svg/>"}, {PasteboardType::utf8PlainText, "Shape"}}});
    std::unique_ptr<QMimeData> mime(offer.mime);
    EXPECT_EQ(offer.served.value(u"image/x-inkscape-svg"_s).bytes, QByteArray("<svg/>"));
    EXPECT_EQ(offer.served.value(u"image/svg+xml"_s).bytes, QByteArray("<svg/>"));
}

}  // namespace
