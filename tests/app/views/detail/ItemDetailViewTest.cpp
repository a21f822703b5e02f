#include "app/views/history/DesktopFileIcons.h"
#include "app/views/detail/ItemDetailView.h"
#include "app/views/detail/FileManagerReveal.h"
#include "app/views/detail/DetailBodies.h"
#include "app/views/detail/AppIconBadge.h"
#include "app/views/detail/KindChip.h"
#include "app/views/detail/SelectableText.h"
#include "app/views/detail/SymbolLabel.h"
#include "app/views/ListLayoutFixture.h"
#include "support/PrintTo.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tessarine {
namespace {

class ItemDetailViewTest : public ListLayoutTest {
protected:
    ItemDetailView& inspector() { return view().rightDetailView(); }

    template <typename T = QWidget>
    T* part(const char* name)
    {
        return inspector().findChild<T*>(QString::fromLatin1(name));
    }

    template <typename T = QWidget>
    QList<T*> parts(const char* name)
    {
        return inspector().findChildren<T*>(QString::fromLatin1(name));
    }

    void select(const ClipboardItemRecord& item) { store().setSelectedItemID(item.id); }
};

/// Records the URLs the desktop would open instead of opening them.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }

private:
    QStringList m_schemes;
};

TEST_F(ItemDetailViewTest, TheHeaderNamesSourceKindAndSize)
{
    ClipboardItemRecord record;
    record.textPreview = QStringLiteral("line one\nline two\nline three");
    record.sourceAppName = QStringLiteral("Text Editor");
    record.sourceBundleID = QStringLiteral("org.example.Editor");
    record.characterCount = 1234;
    record.lineCount = 3;
    record.byteCount = 1500;
    select(add(record));
    EXPECT_EQ(inspector().showing(), ItemDetailView::Showing::item);
    EXPECT_EQ(part<QLabel>("inspectorAppName")->text(), QStringLiteral("Text Editor"));
    EXPECT_EQ(part<KindChip>("inspectorKindChip")->text(), QStringLiteral("文本"));
    EXPECT_EQ(part<QLabel>("inspectorSizeLine")->text(), QStringLiteral("2 KB · 1234 字符 · 3 行"));
    EXPECT_EQ(part<QWidget>("inspectorPastePlain")->toolTip(),
              QStringLiteral("剔除所有字体、颜色与 HTML 样式后粘贴 (Shift+Enter)"));
}

TEST_F(ItemDetailViewTest, TheHeaderStaysInPlaceForALatinAndAChineseSourceName)
{
    QList<QRect> names;
    QList<QRect> sizes;
    for (const QString& source : {QStringLiteral("KeePassXC"), QStringLiteral("文本编辑器")}) {
        SCOPED_TRACE(source.toStdString());
        ClipboardItemRecord record;
        record.textPreview = QStringLiteral("same text from ") + source;
        record.sourceAppName = source;
        record.sourceBundleID = QStringLiteral("org.example.") + QString::number(names.size());
        select(add(record));
        ASSERT_TRUE(waitFor([&] {
            const QLabel* name = part<QLabel>("inspectorAppName");
            return name != nullptr && name->text() == source && name->isVisible();
        }));
        names << QRect(part<QLabel>("inspectorAppName")->mapTo(&inspector(), QPoint()),
                       part<QLabel>("inspectorAppName")->size());
        sizes << QRect(part<QLabel>("inspectorSizeLine")->mapTo(&inspector(), QPoint()),
                       part<QLabel>("inspectorSizeLine")->size());
    }
    EXPECT_EQ(names.at(0).top(), names.at(1).top());
    EXPECT_EQ(names.at(0).height(), names.at(1).height());
    EXPECT_EQ(sizes.at(0).top(), sizes.at(1).top());
}

TEST_F(ItemDetailViewTest, WithoutASourceTheHeaderSaysSystemClipboard)
{
    select(addText(QStringLiteral("anonymous")));
    EXPECT_EQ(part<QLabel>("inspectorAppName")->text(), QStringLiteral("系统剪贴板"));
    EXPECT_FALSE(part<AppIconBadge>("inspectorAppIcon")->icon().isNull());
}

TEST_F(ItemDetailViewTest, TheSizeLineJoinsSizeCharactersAndLines)
{
    ClipboardItemRecord item;
    item.byteCount = 0;
    item.characterCount = 0;
    item.lineCount = 1;
    EXPECT_EQ(ItemDetailView::sizeLine(item), QStringLiteral("0 KB · 0 字符 · 1 行"));
    item.byteCount = 2500000;
    item.characterCount = 1048576;
    item.lineCount = 20000;
    EXPECT_EQ(ItemDetailView::sizeLine(item), QStringLiteral("2.5 MB · 1048576 字符 · 20000 行"));
}

struct TextKindCase {
    const char* name;
    ClipboardItemKind kind;
    bool codeHeader;
    qreal size;
    friend void PrintTo(const TextKindCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class TextBodies : public ItemDetailViewTest, public ::testing::WithParamInterface<TextKindCase> {};

TEST_P(TextBodies, ShowThePreviewWithACodeHeaderOnlyForCode)
{
    const ClipboardItemRecord item = addText(QStringLiteral("int main() {\n    return 0;\n}"), GetParam().kind);
    select(item);
    auto* text = part<SelectableText>("inspectorText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), item.textPreview);
    EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_NEAR(text->font().pointSizeF() * 96.0 / 72.0, GetParam().size, 0.01);
    EXPECT_EQ(part("inspectorCodeHeader") != nullptr, GetParam().codeHeader);
    if (GetParam().codeHeader) {
        EXPECT_EQ(part<QLabel>("inspectorCodeLines")->text(), QStringLiteral("3 行"));
        // What the reader sees: equal advances (fontconfig lists Noto Sans Mono without a
        // spacing tag, so QFontInfo::fixedPitch() says no).
        const QFontMetricsF metrics(text->font());
        EXPECT_EQ(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'));
        EXPECT_EQ(metrics.horizontalAdvance(u'0'), metrics.horizontalAdvance(u'W'));
    }
}

INSTANTIATE_TEST_SUITE_P(All, TextBodies,
                         ::testing::Values(TextKindCase{"text", ClipboardItemKind::text, false, 13.5},
                                           TextKindCase{"code", ClipboardItemKind::code, true, 12.5},
                                           TextKindCase{"other", ClipboardItemKind::other, false, 13.5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    std::optional<QString> url;
    QString preview;
    bool card;
    bool previewShown;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class LinkBodies : public ItemDetailViewTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkBodies, ShowTheCardForAValidURLAndThePreviewWhenItDiffers)
{
    ClipboardItemRecord record;
    record.kind = ClipboardItemKind::link;
    record.urlString = GetParam().url;
    record.textPreview = GetParam().preview;
    select(add(record));
    EXPECT_EQ(part("inspectorLinkCard") != nullptr, GetParam().card);
    EXPECT_EQ(part("inspectorLinkPreviewCard") != nullptr, GetParam().previewShown);
    if (GetParam().card) {
        EXPECT_EQ(part<SelectableText>("inspectorLinkURL")->toPlainText(), *GetParam().url);
    }
}

INSTANTIATE_TEST_SUITE_P(All, LinkBodies,
                         ::testing::Values(LinkCase{"same", QStringLiteral("https://example.com/a"),
                                                    QStringLiteral("https://example.com/a"), true, false},
                                           LinkCase{"differs", QStringLiteral("https://example.com/a"),
                                                    QStringLiteral("see https://example.com/a"), true, true},
                                           LinkCase{"invalid", QStringLiteral("http://exa mple.com/%zz"),
                                                    QStringLiteral("broken link text"), false, true},
                                           LinkCase{"browserTaken", QStringLiteral("https://example.com/q?a=1|2"),
                                                    QStringLiteral("https://example.com/q?a=1|2"), true, false},
                                           LinkCase{"none", std::nullopt, QStringLiteral("no url"), false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemDetailViewTest, TheBrowserButtonOpensTheLink)
{
    UrlCatcher catcher({QStringLiteral("https")});
    ClipboardItemRecord record;
    record.kind = ClipboardItemKind::link;
    record.urlString = QStringLiteral("https://example.com/page?q=1");
    record.textPreview = *record.urlString;
    select(add(record));
    part<QPushButton>("inspectorOpenLink")->click();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://example.com/page?q=1")));
    EXPECT_EQ(part<QPushButton>("inspectorOpenLink")->text(), QStringLiteral("在浏览器打开"));
}

TEST_F(ItemDetailViewTest, OnlyWebAddressesGoToTheDefaultHandler)
{
    UrlCatcher catcher({QStringLiteral("ssh"), QStringLiteral("file")});
    ClipboardItemRecord record;
    record.kind = ClipboardItemKind::link;
    record.urlString = QStringLiteral("ssh://attacker.example/run");
    record.textPreview = *record.urlString;
    select(add(record));
    auto* open = part<QPushButton>("inspectorOpenLink");
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());
    open->click();
    QMetaObject::invokeMethod(open, "clicked", Qt::DirectConnection, Q_ARG(bool, false));
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(ItemDetailViewTest, AParsedColourShowsItsSwatchAndBothNotations)
{
    ClipboardItemRecord record;
    record.kind = ClipboardItemKind::color;
    record.textPreview = QStringLiteral("rgb(255, 136, 0)");
    select(add(record));
    ASSERT_NE(part("inspectorSwatch"), nullptr);
    const QImage swatch = part("inspectorSwatch")->grab().toImage();
    const QColor centre = swatch.pixelColor(swatch.rect().center());
    EXPECT_EQ(centre.red(), 255);
    EXPECT_NEAR(centre.green(), 136, 2);
    const QList<QWidget*> cards = parts("colorValueCard");
    ASSERT_EQ(cards.size(), 2);
    QStringList values;
    for (QWidget* card : cards)
        values.append(card->property("label").toString() + QLatin1Char('=')
                      + card->findChild<SelectableText*>(QStringLiteral("colorValue"))->toPlainText());
    EXPECT_EQ(values, (QStringList{"HEX=#FF8800", "CSS RGB=rgb(255, 136, 0)"}));
}

TEST_F(ItemDetailViewTest, AnUnparsableColourShowsSystemBlueAndNoCards)
{
    ClipboardItemRecord record;
    record.kind = ClipboardItemKind::color;
    record.textPreview = QStringLiteral("not a colour");
    select(add(record));
    const QImage swatch = part("inspectorSwatch")->grab().toImage();
    EXPECT_EQ(swatch.pixelColor(swatch.rect().center()).rgb(), VeskTheme::systemBlue(ColorScheme::light).rgb());
    EXPECT_TRUE(parts("colorValueCard").isEmpty());
}

class TextBodyDirectionalControls : public ItemDetailViewTest, public ::testing::WithParamInterface<TextKindCase> {};

TEST_P(TextBodyDirectionalControls, ShowAsAVisibleMarkInsteadOfReorderingTheText)
{
    // An override would show "invoiceexe.jpg"; the body shows every character in stored order.
    select(addText(QStringLiteral("invoice\u202Egpj.exe \u2066x\u2069"), GetParam().kind));
    auto* text = part<SelectableText>("inspectorText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("invoice\uFFFDgpj.exe \uFFFDx\uFFFD"));
}

INSTANTIATE_TEST_SUITE_P(All, TextBodyDirectionalControls,
                         ::testing::Values(TextKindCase{"text", ClipboardItemKind::text, false, 0},
                                           TextKindCase{"code", ClipboardItemKind::code, true, 0},
                                           TextKindCase{"link", ClipboardItemKind::link, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemDetailViewTest, ADirectionalControlInAFileNameShowsAsAVisibleMark)
{
    select(addFiles({QStringLiteral("/tmp/invoice\u202Egpj.exe")}));
    QWidget* card = part("inspectorFileCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("inspectorFileName"))->text(),
              QStringLiteral("invoice\uFFFDgpj.exe"));
    EXPECT_EQ(card->findChild<SelectableText*>(QStringLiteral("inspectorFilePath"))->toPlainText(),
              QStringLiteral("/tmp/invoice\uFFFDgpj.exe"));
}

TEST_F(ItemDetailViewTest, FilesShowOneCardPerPathAndRevealThatPath)
{
    const QStringList paths{QStringLiteral("/tmp/report final.pdf"), QStringLiteral("/home/someone/notes.txt"),
                            QStringLiteral("/var/lib")};
    select(addFiles(paths));
    const QList<QWidget*> cards = parts("inspectorFileCard");
    ASSERT_EQ(cards.size(), 3);
    QStringList shown;
    QStringList names;
    for (QWidget* card : cards) {
        shown.append(card->findChild<SelectableText*>(QStringLiteral("inspectorFilePath"))->toPlainText());
        names.append(card->findChild<QLabel*>(QStringLiteral("inspectorFileName"))->text());
        EXPECT_FALSE(card->findChild<QLabel*>(QStringLiteral("inspectorFileIcon"))->pixmap().isNull());
    }
    EXPECT_EQ(shown, paths);
    EXPECT_EQ(names, (QStringList{"report final.pdf", "notes.txt", "lib"}));
    EXPECT_EQ(DesktopFileIcons::iconNameForPath(QStringLiteral("/var/lib")), QStringLiteral("inode-directory"));

    QStringList opened;
    FileManagerReveal& reveal = inspector().fileManagerReveal();
    QStringList revealed;
    QObject::connect(&reveal, &FileManagerReveal::finished, [&](const QString& path, bool) { revealed.append(path); });
    cards.at(1)->findChild<QPushButton*>(QStringLiteral("inspectorRevealFile"))->click();
    ASSERT_TRUE(waitFor([&] { return !revealed.isEmpty(); }, 6000));
    EXPECT_EQ(revealed, QStringList{paths.at(1)});
    EXPECT_EQ(cards.at(1)->findChild<QPushButton*>(QStringLiteral("inspectorRevealFile"))->text(),
              QStringLiteral("在文件管理器中显示"));
}

TEST(DesktopFileIcons, ChoosesTheThemeIconByTheFileNameWithoutReadingTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A named pipe blocks whoever reads it: the icon lookup must not.
    const QString pipe = folder.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(DesktopFileIcons::iconNameForPath(pipe), QStringLiteral("text-x-generic"));
    EXPECT_FALSE(DesktopFileIcons::iconNameForPath(QStringLiteral("/nowhere/missing.png")).isEmpty());
    EXPECT_FALSE(DesktopFileIcons::iconForPath(QStringLiteral("/nowhere/missing.png")).isNull());
}

TEST_F(ItemDetailViewTest, AnImageShowsItsThumbnailAndRecognisedText)
{
    select(addImage(Qt::red, 600, 300, QStringLiteral("发票 Invoice 42")));
    ASSERT_TRUE(waitFor([&] { return part("inspectorThumbnail") != nullptr; }));
    EXPECT_EQ(part<SelectableText>("inspectorOcrText")->toPlainText(), QStringLiteral("发票 Invoice 42"));
    EXPECT_EQ(part<SymbolLabel>("inspectorOcrCaption")->text(), QStringLiteral("OCR 识别文字（支持直接选中复制）"));
    EXPECT_EQ(part<QPushButton>("inspectorCopyOcrText")->text(), QStringLiteral("仅复制图中文字"));
}

TEST_F(ItemDetailViewTest, CopyingTheRecognisedTextWritesBarePlainTextAndSaysSo)
{
    select(addImage(Qt::blue, 40, 40, QStringLiteral("recognised words")));
    part<QPushButton>("inspectorCopyOcrText")->click();
    const QList<PasteboardRepresentations> items = m_fake.pasteboard().items();
    ASSERT_EQ(items.size(), 1);
    ASSERT_EQ(items.first().size(), 1);
    EXPECT_EQ(items.first().first().first, PasteboardType::utf8PlainText);
    EXPECT_EQ(items.first().first().second, QByteArray("recognised words"));
    EXPECT_EQ(store().toastMessage(), DetailBodies::ocrCopiedToast);
}

TEST_F(ItemDetailViewTest, AnImageWithNeitherThumbnailNorTextShowsAnEmptyBody)
{
    ClipboardItemRecord record;
    record.kind = ClipboardItemKind::image;
    record.textPreview = QStringLiteral("bare image");
    select(add(record));
    EXPECT_EQ(part("inspectorThumbnail"), nullptr);
    EXPECT_EQ(part("inspectorOcrText"), nullptr);
    EXPECT_NE(part("inspectorHeader"), nullptr);
}

TEST_F(ItemDetailViewTest, ThePasteButtonsPasteTheShownItem)
{
    attachWindows();
    const ClipboardItemRecord shown = addText(QStringLiteral("shown item"));
    addText(QStringLiteral("newest item"));
    select(shown);
    auto outcome = awaitPaste([&] { static_cast<QAbstractButton*>(part("inspectorPaste"))->click(); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArray("shown item"));
    select(*listed(QStringLiteral("newest item")));
    const auto shows = [&](const QString& text) {
        const auto* body = part<SelectableText>("inspectorText");
        return body != nullptr && body->toPlainText() == text;
    };
    // A paste puts the panel away; the detail view catches up with the selection once its
    // window shows again, which a busy machine delivers later.
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("newest item")); }));
    outcome = awaitPaste([&] { static_cast<QAbstractButton*>(part("inspectorPastePlain"))->click(); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArray("newest item"));
}

TEST_F(ItemDetailViewTest, TheDonationSelectionShowsTheShowcaseUntilTheCardIsHidden)
{
    showDonationCard(true);
    addText(QStringLiteral("first item"));
    view();
    store().setSelectedItemID(AppStore::donationSentinelID);
    EXPECT_EQ(inspector().showing(), ItemDetailView::Showing::donation);
    store().setSearchQuery(QStringLiteral("first"));
    EXPECT_EQ(inspector().showing(), ItemDetailView::Showing::item);
    EXPECT_EQ(inspector().shownItem()->textPreview, QStringLiteral("first item"));
}

// The panel put away builds nothing for the copies that arrive meanwhile; shown again, it shows
// the item selected by then.
TEST_F(ItemDetailViewTest, APutAwayInspectorBuildsOnlyWhenShownAgain)
{
    select(addText(QStringLiteral("first")));
    ASSERT_EQ(inspector().shownItem()->textPreview, QStringLiteral("first"));
    view().hide();
    QWidget* header = part("inspectorHeader");
    select(addText(QStringLiteral("second")));
    EXPECT_EQ(inspector().shownItem()->textPreview, QStringLiteral("first"));
    EXPECT_EQ(part("inspectorHeader"), header) << "nothing rebuilt while put away";
    EXPECT_TRUE(inspector().isRefreshPending());

    view().show();
    EXPECT_FALSE(inspector().isRefreshPending());
    EXPECT_EQ(inspector().shownItem()->textPreview, QStringLiteral("second"));
    select(addText(QStringLiteral("third")));
    EXPECT_EQ(inspector().shownItem()->textPreview, QStringLiteral("third")) << "at once while shown";
}

TEST_F(ItemDetailViewTest, AnEmptyListShowsNothing)
{
    view();
    EXPECT_EQ(inspector().showing(), ItemDetailView::Showing::nothing);
    EXPECT_EQ(part("inspectorHeader"), nullptr);
}

}  // namespace
}  // namespace tessarine

#include "ItemDetailViewTest.moc"
