#include "app/coordinator/AppStoreFixture.h"
#include "app/coordinator/PasteToasts.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessarine {
namespace {

using AppStorePaste = AppStoreTest;

QStringList typesOnClipboard(const FakePasteboard& pasteboard)
{
    QStringList types;
    for (const PasteboardRepresentations& item : pasteboard.items()) {
        for (const auto& entry : item)
            types.append(entry.first);
    }
    return types;
}

// Showing and hiding the panel

TEST_F(AppStorePaste, TheHotKeyShowsThePanelWithFreshStatusesAndTheNewestItemSelected)
{
    attachWindows();
    copyText(QStringLiteral("older"));
    copyText(QStringLiteral("newest"));
    store().setSelectedItemID(idOf(QStringLiteral("older")));
    m_fake.keys().setTrusted(false);
    m_fake.pasteboard().setAccessBehavior(PasteboardAccessBehavior::ask);
    m_fake.workspace().setFrontApplication(terminal());

    ASSERT_TRUE(m_fake.hotKeys().simulatePress(HotKeyCombo::defaultTogglePanel));
    ASSERT_TRUE(waitFor([&] { return m_panel.isVisible(); }));

    EXPECT_EQ(store().targetFrontmostApp(), terminal());
    EXPECT_FALSE(store().isAccessibilityGranted());
    EXPECT_EQ(store().pasteboardPermissionStatus(), PasteboardPermissionStatus::askEveryTime);
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("newest")));
    EXPECT_EQ(
        m_windowLog,
        (QStringList{QStringLiteral("panel.relayout(splitInspector,still)"),
                     QStringLiteral("panel.makeKeyAndOrderFront"), QStringLiteral("panel.installEventMonitors")}));

    m_windowLog.clear();
    store().toggleMainPanel();
    EXPECT_FALSE(m_panel.isVisible());
    EXPECT_EQ(m_windowLog,
              (QStringList{QStringLiteral("panel.removeEventMonitors"), QStringLiteral("panel.orderOut")}));
}

TEST_F(AppStorePaste, ShowingThePanelWhileThisProgramIsInFrontKeepsThePreviousTarget)
{
    attachWindows();
    store().toggleMainPanel();
    store().hideMainPanel();
    m_fake.workspace().setFrontApplication(ourselves());
    store().toggleMainPanel();
    EXPECT_EQ(store().targetFrontmostApp(), editor());

    m_fake.workspace().setFrontApplication(std::nullopt);
    store().showMainPanel();
    EXPECT_EQ(store().targetFrontmostApp(), editor());
}

TEST_F(AppStorePaste, ReopeningShowsThePanelAgainWithoutReadingTheStatuses)
{
    attachWindows();
    store().toggleMainPanel();
    m_fake.keys().setTrusted(false);
    m_windowLog.clear();

    store().showMainPanel();

    EXPECT_TRUE(store().isAccessibilityGranted()) << "not re-read";
    EXPECT_EQ(
        m_windowLog,
        (QStringList{QStringLiteral("panel.relayout(splitInspector,still)"),
                     QStringLiteral("panel.makeKeyAndOrderFront"), QStringLiteral("panel.installEventMonitors")}));
}

TEST_F(AppStorePaste, PanelOperationsWithoutAPanelDoNothing)
{
    copyText(QStringLiteral("only"));
    m_fake.workspace().setFrontApplication(terminal());
    store().toggleMainPanel();
    EXPECT_EQ(store().targetFrontmostApp(), std::nullopt) << "toggling stops before anything";
    store().hideMainPanel();
    store().showSettings();
    store().showMainPanel();
    EXPECT_EQ(store().targetFrontmostApp(), terminal());
    EXPECT_TRUE(m_windowLog.isEmpty());
}

TEST_F(AppStorePaste, AWindowThatIsGoneIsSkipped)
{
    auto panel = std::make_unique<FakeClipboardPanelHost>(m_windowLog);
    store().setPanelController(panel.get());
    panel.reset();
    EXPECT_EQ(store().panelController(), nullptr);
    store().toggleMainPanel();
    EXPECT_TRUE(m_windowLog.isEmpty());
}

// Pasting from the panel

struct PasteCase {
    const char* name;
    bool enableDirectPaste;
    bool trusted;
    bool forcePlainText;
    bool copyOnly;
    bool refuseWrites;
    PasteExecutionOutcome outcome;
    std::optional<QString> toast;
    bool panelHidden;
    int keyPosts;
    friend void PrintTo(const PasteCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class AppStorePasteOutcome : public AppStoreTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(AppStorePasteOutcome, ShowsTheToastOfTheOutcomeAndPutsTheItemFirst)
{
    const PasteCase& c = GetParam();
    attachWindows();
    copyText(QStringLiteral("to paste"));
    copyText(QStringLiteral("newer"));
    AppSettings settings = store().settings();
    settings.enableDirectPaste = c.enableDirectPaste;
    store().setSettings(settings);
    m_fake.keys().setTrusted(c.trusted);
    m_fake.workspace().setFrontApplication(terminal());
    store().toggleMainPanel();
    m_fake.pasteboard().setRefusesWrites(c.refuseWrites);
    const ClipboardItemRecord item = *listed(QStringLiteral("to paste"));
    m_fake.clock().advance(5);

    const auto outcome = awaitPaste([&] { store().pasteItem(item, c.forcePlainText, c.copyOnly); });

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, c.outcome);
    EXPECT_EQ(store().toastMessage(), c.toast);
    EXPECT_EQ(!m_panel.isVisible(), c.panelHidden);
    EXPECT_EQ(m_fake.keys().postCount(), c.keyPosts);
    if (!c.refuseWrites) {
        EXPECT_EQ(clipboardText(), QByteArrayLiteral("to paste"));
    }
    // Marked used once the clipboard holds it; a refused paste leaves the item where it was.
    if (c.refuseWrites) {
        EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("newer"), QStringLiteral("to paste")}));
        EXPECT_EQ(listed(QStringLiteral("to paste"))->useCount, 0);
    } else {
        EXPECT_EQ(listedTexts().first(), QStringLiteral("to paste"));
        EXPECT_EQ(store().selectedItemID(), item.id);
        EXPECT_EQ(listed(QStringLiteral("to paste"))->useCount, 1);
    }
    if (c.keyPosts > 0) {
        EXPECT_EQ(m_fake.workspace().activations(), QList<RunningApplication>{terminal()});
    }
}

const PasteCase kPasteCases[] = {
    {"direct", true, true, false, false, false, PasteExecutionOutcome::pastedDirectly, std::nullopt, true, 1},
    {"untrusted", true, false, false, false, false, PasteExecutionOutcome::copiedOnlyNeedsAccessibility,
     QStringLiteral("已复制到剪贴板（X 服务器支持 XTest 合成按键后可自动 Ctrl+V 粘贴）"), true, 0},
    {"directPasteOff", false, true, false, false, false, PasteExecutionOutcome::copiedOnlyByPreference,
     QStringLiteral("已复制到剪贴板"), true, 0},
    {"directPasteOffPlain", false, true, true, false, false, PasteExecutionOutcome::copiedOnlyByPreference,
     QStringLiteral("已复制纯文本到剪贴板"), true, 0},
    {"copyOnly", true, true, false, true, false, PasteExecutionOutcome::copiedOnlyByPreference,
     QStringLiteral("已复制到剪贴板"), true, 0},
    {"copyOnlyUntrusted", true, false, false, true, false, PasteExecutionOutcome::copiedOnlyByPreference,
     QStringLiteral("已复制到剪贴板"), true, 0},
    {"cannotWrite", true, true, false, false, true, PasteExecutionOutcome::failedToRestorePayload,
     QStringLiteral("无法还原该剪贴板内容"), false, 0},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, AppStorePasteOutcome, ::testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored payload that cannot be read back

struct UnreadablePayloadCase {
    const char* name;
    std::function<void(const QString& blobPath)> spoil;
    bool forcePlainText;
    bool copyOnly;
    PasteOrigin origin;
    friend void PrintTo(const UnreadablePayloadCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class AppStorePasteUnreadable : public AppStoreTest, public ::testing::WithParamInterface<UnreadablePayloadCase> {
protected:
    /// A text too long for the row, so its payload lives in a blob file; listed second.
    ClipboardItemRecord storeLongText()
    {
        copyText(QString(100'000, u'x') + QStringLiteral(" the end"));
        copyText(QStringLiteral("newer"));
        const ClipboardItemRecord item = store().items().at(1);
        EXPECT_TRUE(item.externalBlobKey.has_value());
        return item;
    }

    QString blobPath(const ClipboardItemRecord& item) const
    {
        return QDir(dataFolder())
            .filePath(QStringLiteral("Blobs/%1.blob").arg(item.externalBlobKey.value_or(QString())));
    }
};

TEST_P(AppStorePasteUnreadable, RefusesWritesNothingKeepsTheItemAndSaysWhy)
{
    const UnreadablePayloadCase& c = GetParam();
    attachWindows();
    const ClipboardItemRecord item = storeLongText();
    ASSERT_TRUE(QFileInfo::exists(blobPath(item)));
    c.spoil(blobPath(item));
    m_fake.workspace().setFrontApplication(terminal());
    store().toggleMainPanel();
    const PasteboardRepresentations before{{PasteboardType::utf8PlainText, "the user's own copy"}};
    m_fake.pasteboard().simulateCopy({before});
    const int changeCount = m_fake.pasteboard().changeCount();

    const auto outcome = awaitPaste([&] {
        if (c.origin == PasteOrigin::panel) {
            store().pasteItem(item, c.forcePlainText, c.copyOnly);
        } else {
            store().pushToPasteStack(item);
            store().popAndPasteFromStack();
        }
    });

    EXPECT_EQ(outcome, PasteExecutionOutcome::storedPayloadUnreadable);
    EXPECT_EQ(store().toastMessage(), QStringLiteral("无法还原该剪贴板内容：保存的数据已丢失或损坏"));
    EXPECT_EQ(m_fake.pasteboard().items(), QList<PasteboardRepresentations>{before});
    EXPECT_EQ(m_fake.pasteboard().changeCount(), changeCount);
    EXPECT_EQ(m_fake.keys().postCount(), 0);
    EXPECT_TRUE(m_panel.isVisible()) << "the panel stays for another choice";
    const QList<ClipboardItemRecord> stored = storedItems();
    EXPECT_TRUE(std::any_of(stored.cbegin(), stored.cend(), [&](const auto& s) { return s.id == item.id; }));
}

void removeFile(const QString& path)
{
    ASSERT_TRUE(QFile::remove(path));
}

void replaceFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QFile::remove(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

void truncateFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
}

const UnreadablePayloadCase kUnreadablePayloads[] = {
    {"missing", removeFile, false, false, PasteOrigin::panel},
    {"missingCopyOnly", removeFile, false, true, PasteOrigin::panel},
    {"missingPlain", removeFile, true, false, PasteOrigin::panel},
    {"garbage", [](const QString& path) { replaceFile(path, "not a property list"); }, false, false,
     PasteOrigin::panel},
    {"truncated", truncateFile, true, false, PasteOrigin::panel},
    {"linkToDevZero",
     [](const QString& path) {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
     },
     false, false, PasteOrigin::panel},
    {"missingFromTheStack", removeFile, false, false, PasteOrigin::stack},
};

INSTANTIATE_TEST_SUITE_P(Spoiled, AppStorePasteUnreadable, ::testing::ValuesIn(kUnreadablePayloads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStorePaste, ALargeItemIsLoadedAfterThePasteCallReturnsAndPastesStayInOrder)
{
    attachWindows();
    copyText(QString(200'000, u'y') + QStringLiteral(" large"));
    copyText(QStringLiteral("small"));
    const ClipboardItemRecord large = store().items().at(1);
    const ClipboardItemRecord small = store().items().at(0);
    ASSERT_TRUE(large.externalBlobKey.has_value());
    ASSERT_FALSE(small.externalBlobKey.has_value());
    QList<QByteArray> written;
    m_fake.pasteboard().setAnnouncesChanges(true);
    // A write clears the clipboard first; only what is written counts.
    m_fake.pasteboard().setChangeHandler([&] {
        if (const auto text = clipboardText())
            written.append(text->right(5));
    });
    QList<PasteExecutionOutcome> outcomes;
    QObject::connect(&store(), &AppStore::pasteFinished, [&](PasteExecutionOutcome o) { outcomes.append(o); });

    store().pasteItem(large, false, true);
    EXPECT_TRUE(written.isEmpty()) << "the payload is read off the event loop";
    store().pasteItem(small, false, true);
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));

    EXPECT_EQ(written, (QList<QByteArray>{"large", "small"}));
    EXPECT_EQ(outcomes,
              (QList<PasteExecutionOutcome>{PasteExecutionOutcome::copiedOnlyByPreference,
                                            PasteExecutionOutcome::copiedOnlyByPreference}));
}

TEST_F(AppStorePaste, APlainTextPasteWritesOnlyText)
{
    copy({{{PasteboardType::html, QByteArrayLiteral("<b>bold</b>")},
           {PasteboardType::utf8PlainText, QByteArrayLiteral("bold")}}});
    const ClipboardItemRecord item = store().items().first();

    awaitPaste([&] { store().pasteItem(item, false, true); });
    EXPECT_TRUE(typesOnClipboard(m_fake.pasteboard()).contains(PasteboardType::html));

    awaitPaste([&] { store().pasteItem(item, true, true); });
    EXPECT_FALSE(typesOnClipboard(m_fake.pasteboard()).contains(PasteboardType::html));
    EXPECT_EQ(clipboardText(), QByteArrayLiteral("bold"));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已复制纯文本到剪贴板"));
}

TEST_F(AppStorePaste, ThePlainTextDefaultAppliesToEveryPaste)
{
    copy({{{PasteboardType::html, QByteArrayLiteral("<i>it</i>")},
           {PasteboardType::utf8PlainText, QByteArrayLiteral("it")}}});
    AppSettings settings = store().settings();
    settings.defaultPlainTextPaste = true;
    store().setSettings(settings);

    awaitPaste([&] { store().pasteSelected(false, true); });
    EXPECT_FALSE(typesOnClipboard(m_fake.pasteboard()).contains(PasteboardType::html));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已复制纯文本到剪贴板"));
}

TEST_F(AppStorePaste, OurOwnWriteBackIsNotCapturedAgain)
{
    copyText(QStringLiteral("echo"));
    awaitPaste([&] { store().pasteSelected(false, true); });
    const qint64 uses = listed(QStringLiteral("echo"))->useCount;
    copy(m_fake.pasteboard().items());
    EXPECT_EQ(listed(QStringLiteral("echo"))->useCount, uses);
}

// Without it the paste would take the clipboard from the copy, whose pass then finds only
// our own write and records nothing.
TEST_F(AppStorePaste, ACopyWhoseCaptureIsStillDueIsStoredBeforeAPasteReplacesIt)
{
    attachWindows();
    copyText(QStringLiteral("older"));
    struct Case {
        const char* name;
        std::function<void()> paste;
    };
    const Case cases[] = {
        {"panel", [&] { store().pasteItem(*listed(QStringLiteral("older"))); }},
        {"stack",
         [&] {
             store().pushToPasteStack(*listed(QStringLiteral("older")));
             store().popAndPasteFromStack();
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().monitor().start();
        const QString text = QStringLiteral("just copied %1").arg(++n);
        m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, text.toUtf8()}}});
        store().monitor().pollStep();
        ASSERT_TRUE(store().monitor().isCapturePending());

        const auto outcome = awaitPaste(c.paste);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(clipboardText(), QByteArrayLiteral("older"));
        EXPECT_TRUE(listed(text).has_value()) << "the copy made before the paste is kept";
        spinEventLoop(ClipboardMonitor::debounceIntervalMs + 200);
        EXPECT_EQ(storedItems().size(), n + 1);
        store().monitor().stop();
    }
}

// The owner of a copy made just before the paste hands it over slowly (an image, say): the
// paste writes the clipboard only once the copy is read.
TEST_F(AppStorePaste, APasteWaitsForACopyStillBeingRead)
{
    attachWindows();
    copyText(QStringLiteral("older"));
    m_fake.pasteboard().setDefersLoads(true);
    store().monitor().start();
    m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, QByteArrayLiteral("slow copy")}}});
    store().monitor().pollStep();

    std::optional<PasteExecutionOutcome> outcome;
    const auto connection =
        QObject::connect(&store(), &AppStore::pasteFinished, [&](PasteExecutionOutcome result) { outcome = result; });
    store().pasteItem(*listed(QStringLiteral("older")));
    ASSERT_TRUE(store().monitor().isReadingContents());
    spinEventLoop(50);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArrayLiteral("slow copy")) << "the clipboard is left to the copy being read";

    ASSERT_TRUE(m_fake.pasteboard().finishLoad());
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    QObject::disconnect(connection);
    EXPECT_EQ(clipboardText(), QByteArrayLiteral("older"));
    EXPECT_TRUE(listed(QStringLiteral("slow copy")).has_value()) << "the copy read before the paste is kept";
    store().monitor().stop();
}

TEST_F(AppStorePaste, QuickIndexPastesThatPositionOnly)
{
    for (int i = 5; i >= 1; --i)
        copyText(QStringLiteral("item %1").arg(i));
    AppSettings settings = store().settings();
    settings.enableDirectPaste = false;
    store().setSettings(settings);
    m_fake.clock().advance(1);

    const auto outcome = awaitPaste([&] { store().pasteQuickIndex(3, false); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArrayLiteral("item 3"));
    EXPECT_EQ(listedTexts().first(), QStringLiteral("item 3"));

    const int changeCount = m_fake.pasteboard().changeCount();
    for (int position : {0, 6, 9, -1}) {
        SCOPED_TRACE(position);
        store().pasteQuickIndex(position, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_fake.pasteboard().changeCount(), changeCount);
    }
}

TEST_F(AppStorePaste, PasteSelectedWithAnEmptyListDoesNothing)
{
    const int changeCount = m_fake.pasteboard().changeCount();
    store().pasteSelected(false, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_fake.pasteboard().changeCount(), changeCount);
}

TEST_F(AppStorePaste, WithTheDonationCardSelectedThePasteTakesTheFirstItem)
{
    copyText(QStringLiteral("second"));
    copyText(QStringLiteral("first"));
    store().setSelectedItemID(AppStore::donationSentinelID);
    awaitPaste([&] { store().pasteSelected(false, true); });
    EXPECT_EQ(clipboardText(), QByteArrayLiteral("first"));

    store().setSelectedItemID(AppStore::donationSentinelID);
    store().moveSelection(1);
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("second")));
}

// The paste stack

TEST_F(AppStorePaste, CollectingQueuesEveryCaptureAndBringsTheStackPanelUp)
{
    attachWindows();
    store().togglePasteStackMode();
    EXPECT_TRUE(store().isStackCollecting());
    EXPECT_EQ(m_windowLog,
              (QStringList{QStringLiteral("stack.positionTopRight"), QStringLiteral("stack.orderFrontRegardless")}));

    m_windowLog.clear();
    copyText(QStringLiteral("a"));
    copyText(QStringLiteral("b"));
    copyText(QStringLiteral("a"));

    QStringList queued;
    for (const ClipboardItemRecord& item : store().stackItems())
        queued.append(item.textPreview);
    EXPECT_EQ(queued, (QStringList{QStringLiteral("b"), QStringLiteral("a")})) << "a repeat moves to the end";
    EXPECT_EQ(m_windowLog.count(QStringLiteral("stack.orderFrontRegardless")), 3);
    EXPECT_EQ(m_windowLog.count(QStringLiteral("stack.positionTopRight")), 0) << "already shown";
}

TEST_F(AppStorePaste, PushingTheSelectionShowsTheQueueLength)
{
    attachWindows();
    copyText(QStringLiteral("x"));
    copyText(QStringLiteral("y"));
    store().pushToPasteStack(*listed(QStringLiteral("x")));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已加入连续粘贴栈（共 1 项）"));
    EXPECT_TRUE(m_stackPanel.isVisible());
    store().pushToPasteStack(*listed(QStringLiteral("y")));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已加入连续粘贴栈（共 2 项）"));
    store().pushToPasteStack(*listed(QStringLiteral("x")));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已加入连续粘贴栈（共 2 项）"));
    EXPECT_FALSE(store().isStackCollecting()) << "pushing works without collecting";
    EXPECT_EQ(store().stackItems().size(), 2);
}

TEST_F(AppStorePaste, PushingAnItemFromTheQueueMirrorItselfIsSafe)
{
    copyText(QStringLiteral("x"));
    copyText(QStringLiteral("y"));
    store().pushToPasteStack(*listed(QStringLiteral("x")));
    store().pushToPasteStack(*listed(QStringLiteral("y")));
    store().pushToPasteStack(store().stackItems().first());
    EXPECT_EQ(store().stackItems().last().textPreview, QStringLiteral("x"));
}

struct PopOrderCase {
    const char* name;
    bool lifo;
    QStringList pasted;
    friend void PrintTo(const PopOrderCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class AppStorePopOrder : public AppStoreTest, public ::testing::WithParamInterface<PopOrderCase> {};

TEST_P(AppStorePopOrder, PopsInTheChosenOrderAndHidesThePanelWhenEmptied)
{
    attachWindows();
    for (const QString& text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        copyText(text);
    for (const QString& text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        store().pushToPasteStack(*listed(text));
    if (GetParam().lifo)
        store().pasteStack().toggleDirection();
    const QList<ClipboardItemRecord> listBefore = store().items();
    m_fake.workspace().setFrontApplication(terminal());
    store().showToast(QStringLiteral("before"));

    QStringList pasted;
    for (int i = 0; i < 3; ++i) {
        const auto outcome = awaitPaste([&] { store().popAndPasteFromStack(); });
        ASSERT_EQ(outcome, PasteExecutionOutcome::pastedDirectly);
        pasted.append(QString::fromUtf8(clipboardText().value_or(QByteArray())));
        EXPECT_EQ(m_stackPanel.isVisible(), i < 2);
    }

    EXPECT_EQ(pasted, GetParam().pasted);
    EXPECT_EQ(m_fake.keys().postCount(), 3);
    EXPECT_EQ(store().targetFrontmostApp(), terminal());
    EXPECT_EQ(store().toastMessage(), QStringLiteral("before")) << "no toast of its own";
    EXPECT_EQ(store().items(), listBefore) << "not marked used, not reloaded";
    EXPECT_FALSE(m_panel.isVisible());

    // An empty queue pastes nothing.
    const int changeCount = m_fake.pasteboard().changeCount();
    store().popAndPasteFromStack();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_fake.pasteboard().changeCount(), changeCount);
}

const PopOrderCase kPopOrders[] = {
    {"fifo", false, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}},
    {"lifo", true, {QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("one")}},
};

INSTANTIATE_TEST_SUITE_P(Orders, AppStorePopOrder, ::testing::ValuesIn(kPopOrders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStorePaste, StoppingCollectingHidesTheStackPanelOnlyWhenTheQueueIsEmpty)
{
    attachWindows();
    store().togglePasteStackMode();
    copyText(QStringLiteral("queued"));
    store().togglePasteStackMode();
    EXPECT_FALSE(store().isStackCollecting());
    EXPECT_TRUE(m_stackPanel.isVisible()) << "items are still queued";

    awaitPaste([&] { store().popAndPasteFromStack(); });
    EXPECT_FALSE(m_stackPanel.isVisible());

    store().togglePasteStackMode();
    EXPECT_TRUE(m_stackPanel.isVisible());
    store().togglePasteStackMode();
    EXPECT_FALSE(m_stackPanel.isVisible());
}

TEST_F(AppStorePaste, PoppingWhileCollectingKeepsTheStackPanel)
{
    attachWindows();
    store().togglePasteStackMode();
    copyText(QStringLiteral("queued"));
    awaitPaste([&] { store().popAndPasteFromStack(); });
    EXPECT_TRUE(store().stackItems().isEmpty());
    EXPECT_TRUE(m_stackPanel.isVisible());
}

TEST_F(AppStorePaste, AStackItemThatCannotBeWrittenBackIsReported)
{
    attachWindows();
    copyText(QStringLiteral("lost"));
    store().pushToPasteStack(store().items().first());
    store().setToastMessage(std::nullopt);
    m_fake.pasteboard().setRefusesWrites(true);

    const auto outcome = awaitPaste([&] { store().popAndPasteFromStack(); });

    EXPECT_EQ(outcome, PasteExecutionOutcome::failedToRestorePayload);
    EXPECT_EQ(store().toastMessage(), QStringLiteral("无法还原该剪贴板内容"));
    EXPECT_TRUE(store().stackItems().isEmpty());
    EXPECT_FALSE(m_stackPanel.isVisible());
}

TEST_F(AppStorePaste, TheStackHotKeyTogglesCollecting)
{
    attachWindows();
    m_fake.workspace().setFrontApplication(terminal());
    ASSERT_TRUE(m_fake.hotKeys().simulatePress(HotKeyCombo::defaultToggleStack));
    ASSERT_TRUE(waitFor([&] { return store().isStackCollecting(); }));
    EXPECT_EQ(store().targetFrontmostApp(), terminal());
}

TEST_F(AppStorePaste, TheStackMirrorsFollowTheQueue)
{
    int directionChanges = 0;
    QObject::connect(&store(), &AppStore::stackDirectionChanged, [&] { ++directionChanges; });
    store().pasteStack().toggleDirection();
    EXPECT_EQ(store().stackDirection(), PasteStackDirection::lifo);
    EXPECT_EQ(directionChanges, 1);
    copyText(QStringLiteral("q"));
    store().pasteStack().enqueue(store().items().first());
    EXPECT_EQ(store().stackItems().size(), 1);
    store().pasteStack().clear();
    EXPECT_TRUE(store().stackItems().isEmpty());
}

}  // namespace
}  // namespace tessarine
