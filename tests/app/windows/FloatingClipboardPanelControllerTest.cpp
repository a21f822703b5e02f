#include "app/windows/FloatingClipboardPanelController.h"

#include "app/views/panel/MainPanelRootView.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/panel/PanelHeaderBar.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryListView.h"
#include "app/views/panel/SplitDetailLayoutView.h"
#include "app/views/detail/SelectableText.h"
#include "app/windows/FloatingClipboardPanel.h"
#include "app/windows/PanelPlacement.h"
#include "app/windows/PasteStackPanelController.h"
#include "app/windows/SettingsWindowController.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"
#include "WindowsFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace tessarine {
namespace {

class ClipboardPanel : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        m_panel = std::make_unique<FloatingClipboardPanelController>(store(), fake().platform());
        m_stack = std::make_unique<PasteStackPanelController>(store(), &fake().workspace());
        m_settings = std::make_unique<SettingsWindowController>(store());
        store().setPanelController(m_panel.get());
        store().setStackPanelController(m_stack.get());
        store().setSettingsWindowController(m_settings.get());
    }

    void TearDown() override
    {
        m_panel.reset();
        m_stack.reset();
        m_settings.reset();
        WindowsFixture::TearDown();
    }

    void copyThree()
    {
        copyText(QStringLiteral("one"));
        copyText(QStringLiteral("two"));
        copyText(QStringLiteral("three"));
    }

    QWindow* panelWindow() { return m_panel->panel().windowHandle(); }
    QLineEdit* searchField() { return m_panel->rootView().searchField(); }

    /// The list layout in the panel's content area; none while another content shows.
    SplitDetailLayoutView* listLayout()
    {
        return qobject_cast<SplitDetailLayoutView*>(m_panel->rootView().historyView());
    }

    /// The texts of the list's item rows, top to bottom, each marked "*" when the
    /// row shows the selected look.
    QStringList listRows()
    {
        QStringList rows;
        SplitDetailLayoutView* layout = listLayout();
        if (layout == nullptr)
            return rows;
        for (int row = 0; row < layout->listModel().rowCount(); ++row) {
            if (const ClipboardItemRecord* item = layout->listModel().itemAt(row))
                rows << (layout->leftItemList().isRowSelected(row) ? QStringLiteral("*") : QString())
                        + item->textPreview;
        }
        return rows;
    }

    /// Presses a key on the panel's window, as the keyboard would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(panelWindow(), key, modifiers);
    }

    /// Types characters into the panel's window, one key press each.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(panelWindow(), c.toLatin1());
    }

    /// Opens the panel as the hot key does.
    void openPanel()
    {
        store().toggleMainPanel();
        ASSERT_TRUE(m_panel->isVisible());
    }

    /// Waits for the paste that a key started.
    bool waitForPaste(QSignalSpy& spy) { return spy.count() > 0 || spy.wait(3000); }

    /// Runs `event` on the fake desktop, then the event loop until a handler of the
    /// panel's has heard of it; answers whether one did.
    bool hear(const std::function<void()>& event)
    {
        const int heard = fake().workspace().heardEvents();
        event();
        return waitFor([&] { return fake().workspace().heardEvents() > heard; });
    }

    /// Puts `app` in front; see hear().
    bool bringToFront(const RunningApplication& app)
    {
        return hear([&] { fake().workspace().setFrontApplication(app); });
    }

    /// A button press somewhere on the screen; see hear().
    bool pressButton()
    {
        return hear([&] { fake().workspace().simulateButtonPress(); });
    }

    std::unique_ptr<FloatingClipboardPanelController> m_panel;
    std::unique_ptr<PasteStackPanelController> m_stack;
    std::unique_ptr<SettingsWindowController> m_settings;
};

/// Where the widgets of one window paint, in the window's coordinates.
class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(QWidget& window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    QRegion painted;
    QStringList painters;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == &m_window) {
                painted += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&m_window, QPoint()));
                painters << QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
            }
        }
        return false;
    }

private:
    QWidget& m_window;
};

TEST_F(ClipboardPanel, IsBuiltHiddenWithoutMonitors)
{
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_FALSE(m_panel->hasKeyMonitor());
    EXPECT_FALSE(m_panel->hasMouseMonitor());
}

TEST_F(ClipboardPanel, IsAFramelessToolWindowAlwaysOnTopThatTakesTheKeyboard)
{
    const Qt::WindowFlags flags = m_panel->panel().windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(m_panel->panel().cornerRadius(), 18);
}

TEST_F(ClipboardPanel, ShowingPlacesItOnTheScreenForEachLayout)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const PanelLayoutMode mode : {PanelLayoutMode::splitInspector, PanelLayoutMode::bottomDeck}) {
        SCOPED_TRACE(static_cast<int>(mode));
        m_panel->show(mode);
        EXPECT_TRUE(m_panel->isVisible());
        EXPECT_EQ(m_panel->panel().geometry(), PanelPlacement::clipboardPanelFrame(available, mode));
        EXPECT_EQ(m_panel->panel().minimumSize(), PanelPlacement::clipboardPanelMinimumSize(mode));
        EXPECT_TRUE(m_panel->hasKeyMonitor());
        EXPECT_TRUE(m_panel->hasMouseMonitor());
        m_panel->hide();
        EXPECT_FALSE(m_panel->isVisible());
        EXPECT_FALSE(m_panel->hasKeyMonitor());
        EXPECT_FALSE(m_panel->hasMouseMonitor());
    }
}

TEST_F(ClipboardPanel, OpensOnTheScreenUnderThePointer)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 2) << "the app tests run on two offscreen screens";
    for (QScreen* screen : screens) {
        SCOPED_TRACE(screen->name().toStdString());
        QCursor::setPos(screen->geometry().center() + QPoint(100, 50));
        store().toggleMainPanel();
        ASSERT_TRUE(m_panel->isVisible());
        EXPECT_EQ(m_panel->panel().geometry(),
                  PanelPlacement::clipboardPanelFrame(screen->availableGeometry(), store().settings().layoutMode));
        EXPECT_TRUE(screen->geometry().contains(m_panel->panel().geometry()));
        store().toggleMainPanel();
        ASSERT_FALSE(m_panel->isVisible());
    }
}

TEST_F(ClipboardPanel, RelayoutWhileHiddenMovesTheFrameAtOnce)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    m_panel->relayoutForMode(PanelLayoutMode::bottomDeck, true);
    EXPECT_EQ(m_panel->panel().geometry(), PanelPlacement::clipboardPanelFrame(available, PanelLayoutMode::bottomDeck));
    EXPECT_FALSE(m_panel->isVisible());
}

TEST_F(ClipboardPanel, SwitchingTheLayoutWhileShownAnimatesToTheNewFrame)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    openPanel();
    const QRect deck = PanelPlacement::clipboardPanelFrame(available, PanelLayoutMode::bottomDeck);
    store().toggleLayoutMode();
    EXPECT_NE(m_panel->panel().geometry(), deck) << "the change should be animated, not immediate";
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->panel().geometry(), deck, 5000);
}

TEST_F(ClipboardPanel, InstallingTheMonitorsTwiceKeepsOnePair)
{
    copyThree();
    openPanel();
    m_panel->installEventMonitors();
    m_panel->installEventMonitors();
    press(Qt::Key_Down);
    EXPECT_EQ(selectedText(), QStringLiteral("two")) << "a doubled key monitor would move twice";
}

TEST_F(ClipboardPanel, FollowsTheScreenSharingSettingFromTheStart)
{
    AppSettings settings = store().settings();
    settings.hideFromScreenSharing = true;
    store().setSettings(settings);
    FloatingClipboardPanelController fresh(store(), fake().platform());
    EXPECT_TRUE(fresh.panel().isHiddenFromScreenSharing());
    m_panel->applyScreenSharingPolicy(true);
    EXPECT_TRUE(m_panel->panel().isHiddenFromScreenSharing());
    m_panel->applyScreenSharingPolicy(false);
    EXPECT_FALSE(m_panel->panel().isHiddenFromScreenSharing());
}

TEST_F(ClipboardPanel, HostsTheRootViewWhichPaintsTheWindowShape)
{
    EXPECT_EQ(m_panel->panel().content(), &m_panel->rootView());
    EXPECT_EQ(MainPanelRootView::cornerRadius, m_panel->panel().cornerRadius());
}

TEST_F(ClipboardPanel, WithoutACompositingManagerTheWindowIsClippedToItsRoundedShape)
{
    EXPECT_FALSE(m_panel->panel().isTranslucent());
    m_panel->show(PanelLayoutMode::splitInspector);
    EXPECT_TRUE(m_panel->panel().isMasked());
    const QRect frame = m_panel->panel().rect();
    const QRegion mask = m_panel->panel().mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(frame.width() - 1, frame.height() - 1)));
    EXPECT_TRUE(mask.contains(frame.center()));
    EXPECT_TRUE(mask.contains(QPoint(frame.width() / 2, 0)));
}

TEST_F(ClipboardPanel, WithACompositingManagerTheWindowIsTranslucentAndMaskedOnlyWhenItStops)
{
    fake().workspace().setCompositingManager(true);
    FloatingClipboardPanelController composited(store(), fake().platform());
    EXPECT_TRUE(composited.panel().isTranslucent());
    EXPECT_TRUE(composited.panel().testAttribute(Qt::WA_TranslucentBackground));
    composited.show(PanelLayoutMode::splitInspector);
    EXPECT_FALSE(composited.panel().isMasked());
    composited.hide();
    fake().workspace().setCompositingManager(false);
    composited.show(PanelLayoutMode::splitInspector);
    EXPECT_TRUE(composited.panel().isMasked());
    composited.hide();
}

TEST_F(ClipboardPanel, ShowingAgainGivesTheKeyboardBackToTheSearchField)
{
    openPanel();
    m_panel->rootView().headerBar()->settingsButton()->setFocusPolicy(Qt::StrongFocus);
    m_panel->rootView().headerBar()->settingsButton()->setFocus();
    m_panel->hide();
    openPanel();
    EXPECT_EQ(m_panel->panel().focusWidget(), searchField());
}

TEST_F(ClipboardPanel, ListsTheItemsWithTheNewestSelected)
{
    copyThree();
    openPanel();
    ASSERT_NE(listLayout(), nullptr);
    EXPECT_EQ(listRows(), (QStringList{QStringLiteral("*three"), QStringLiteral("two"), QStringLiteral("one")}));
}

TEST_F(ClipboardPanel, TheFirstOpenShowsTheTopOfTheList)
{
    for (int i = 0; i < 30; ++i)
        copyText(QStringLiteral("entry %1").arg(i));
    openPanel();
    SplitDetailLayoutView* layout = listLayout();
    ASSERT_NE(layout, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(m_panel->panel().geometry(),
              PanelPlacement::clipboardPanelFrame(available, PanelLayoutMode::splitInspector));
    HistoryListView& list = layout->leftItemList();
    ASSERT_TRUE(waitFor([&] { return !list.isScrollAnimating(); }, 1000));
    ASSERT_GT(list.verticalScrollBar()->maximum(), 0) << "the list is longer than the panel";
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    // The donation row and the selected newest item below it are shown whole.
    ASSERT_TRUE(layout->listModel().hasDonationRow());
    const QRect viewport = list.viewport()->rect();
    EXPECT_TRUE(viewport.contains(list.rowRectInViewport(0)));
    const int selected = layout->listModel().rowOf(*store().selectedItemID());
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(viewport.contains(list.rowRectInViewport(selected)));
}

TEST_F(ClipboardPanel, ArrowsMoveTheSelection)
{
    copyThree();
    openPanel();
    press(Qt::Key_Down);
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selectedText(), QStringLiteral("one"));
    press(Qt::Key_Up);
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
    EXPECT_EQ(listRows(), (QStringList{QStringLiteral("three"), QStringLiteral("*two"), QStringLiteral("one")}));
}

TEST_F(ClipboardPanel, AfterTabLettersStillReachTheSearchFieldAndArrowsStillMoveTheSelection)
{
    copyThree();
    openPanel();
    press(Qt::Key_Tab);
    QWidget* control = QApplication::focusWidget();
    ASSERT_NE(control, nullptr);
    EXPECT_NE(control, searchField());
    EXPECT_TRUE(control->isVisible());
    EXPECT_NE(qobject_cast<QAbstractButton*>(control), nullptr) << "a control that shows its focus";
    press(Qt::Key_Down);
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
    press(Qt::Key_Up);
    EXPECT_EQ(selectedText(), QStringLiteral("three"));
    type(QStringLiteral("tw"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("tw"));
    EXPECT_TRUE(searchField()->hasFocus());
}

TEST_F(ClipboardPanel, AfterAClickInTheInspectorsTextLettersReachTheSearchField)
{
    copyThree();
    openPanel();
    SplitDetailLayoutView* layout = listLayout();
    ASSERT_NE(layout, nullptr);
    QApplication::processEvents();
    SelectableText* text = nullptr;
    for (SelectableText* candidate : layout->findChildren<SelectableText*>()) {
        if (candidate->isVisible())
            text = candidate;
    }
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(text->hasFocus()) << "the text takes a click, to select from it";
    type(QStringLiteral("on"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("on"));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("one")});
}

TEST_F(ClipboardPanel, ReturnPastesTheSelectedItemAndHidesThePanel)
{
    copyThree();
    openPanel();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPaste(pasted));
    EXPECT_EQ(clipboardText(), QStringLiteral("two"));
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_FALSE(m_panel->hasKeyMonitor());
    EXPECT_TRUE(searchField()->text().isEmpty());
}

// A copy made just before the hot key: the clipboard has announced it, but its capture
// pass still waits for the burst to settle when the panel opens.
TEST_F(ClipboardPanel, ACopyStillSettlingWhenThePanelOpensHeadsTheListSelected)
{
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    store().monitor().start();
    fake().pasteboard().simulateCopy({{{QStringLiteral("public.utf8-plain-text"), QByteArrayLiteral("three")}}});
    store().monitor().pollStep();
    ASSERT_TRUE(store().monitor().isCapturePending());

    openPanel();
    ASSERT_TRUE(sample::waitUntilCapturesStored(store()));
    EXPECT_EQ(listRows(), (QStringList{QStringLiteral("*three"), QStringLiteral("two"), QStringLiteral("one")}));
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    press(Qt::Key_Down);
    // The pass still waiting, if any, runs now, after the move, as its timer would run it.
    store().monitor().capturePendingNow();
    ASSERT_TRUE(waitFor([&] { return !store().monitor().isCaptureInFlight(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(listRows(), (QStringList{QStringLiteral("three"), QStringLiteral("*two"), QStringLiteral("one")}));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPaste(pasted));
    EXPECT_EQ(clipboardText(), QStringLiteral("two"));
}

TEST_F(ClipboardPanel, ACaptureLandingAfterTheSelectionMovedKeepsTheChosenItem)
{
    copyThree();
    openPanel();
    press(Qt::Key_Down);
    copyText(QStringLiteral("four"));
    EXPECT_EQ(
        listRows(),
        (QStringList{QStringLiteral("four"), QStringLiteral("three"), QStringLiteral("*two"), QStringLiteral("one")}));
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPaste(pasted));
    EXPECT_EQ(clipboardText(), QStringLiteral("two"));
}

TEST_F(ClipboardPanel, ACaptureLandingWhileTheFirstRowIsSelectedSelectsTheNewest)
{
    copyThree();
    openPanel();
    copyText(QStringLiteral("four"));
    EXPECT_EQ(
        listRows(),
        (QStringList{QStringLiteral("*four"), QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("one")}));
    press(Qt::Key_Down);
    EXPECT_EQ(selectedText(), QStringLiteral("three"));
}

TEST_F(ClipboardPanel, ReturnWithAnEmptyListDoesNothingAndIsSwallowed)
{
    openPanel();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    QSignalSpy edited(searchField(), &QLineEdit::returnPressed);
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasted.count(), 0);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(ClipboardPanel, CommandReturnCopiesOnlyWithTheCopiedToast)
{
    AppSettings settings = store().settings();
    settings.enableDirectPaste = true;
    store().setSettings(settings);
    fake().keys().setTrusted(true);
    copyThree();
    openPanel();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitForPaste(pasted));
    EXPECT_EQ(pasted.first().first().value<PasteExecutionOutcome>(), PasteExecutionOutcome::copiedOnlyByPreference);
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已复制到剪贴板"));
}

TEST_F(ClipboardPanel, ShiftReturnCopiesPlainTextWhenDirectPasteIsOff)
{
    AppSettings settings = store().settings();
    settings.enableDirectPaste = false;
    store().setSettings(settings);
    copyThree();
    openPanel();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    press(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitForPaste(pasted));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已复制纯文本到剪贴板"));
    EXPECT_EQ(clipboardText(), QStringLiteral("three"));
}

TEST_F(ClipboardPanel, EscapeHidesThePanelAndStopsInterceptingKeys)
{
    copyThree();
    openPanel();
    press(Qt::Key_Escape);
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_FALSE(m_panel->hasKeyMonitor());
    const auto before = store().selectedItemID();
    press(Qt::Key_Down);
    EXPECT_EQ(store().selectedItemID(), before);
}

TEST_F(ClipboardPanel, CommandDigitPastesThatPosition)
{
    copyThree();
    openPanel();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    press(Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(waitForPaste(pasted));
    EXPECT_EQ(clipboardText(), QStringLiteral("one"));
}

TEST_F(ClipboardPanel, CommandDigitBeyondTheListIsSwallowedWithoutEffect)
{
    copyThree();
    openPanel();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    press(Qt::Key_7, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasted.count(), 0);
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_TRUE(searchField()->text().isEmpty());
}

TEST_F(ClipboardPanel, CommandZeroMinusAndEqualsReachTheSearchField)
{
    copyThree();
    openPanel();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    for (const Qt::Key key : {Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal})
        press(key, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasted.count(), 0);
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(ClipboardPanel, TypingReachesTheSearchFieldAndFiltersTheList)
{
    copyThree();
    openPanel();
    type(QStringLiteral("tw"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("tw"));
    EXPECT_EQ(store().searchQuery(), QStringLiteral("tw"));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("two")});
}

TEST_F(ClipboardPanel, ACombinationWithSuperTypesNothing)
{
    // The hot key as it was before another was recorded: no longer grabbed, so the
    // panel itself receives it.
    openPanel();
    press(Qt::Key_V, Qt::MetaModifier | Qt::ShiftModifier);
    press(Qt::Key_C, Qt::MetaModifier | Qt::ControlModifier);
    press(Qt::Key_K, Qt::MetaModifier);
    EXPECT_TRUE(searchField()->text().isEmpty());
    EXPECT_TRUE(m_panel->isVisible());
    type(QStringLiteral("v"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("v"));
}

TEST_F(ClipboardPanel, CommandAReachesTheSearchField)
{
    openPanel();
    type(QStringLiteral("abc"));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(searchField()->selectedText(), QStringLiteral("abc"));
}

TEST_F(ClipboardPanel, LeftAndRightMoveTheCardsOnlyInTheDeckWithoutSearchText)
{
    copyThree();
    openPanel();
    press(Qt::Key_Right);
    EXPECT_EQ(selectedText(), QStringLiteral("three")) << "the list layout leaves the arrows to the text cursor";

    store().toggleLayoutMode();
    press(Qt::Key_Right);
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
    press(Qt::Key_Left);
    EXPECT_EQ(selectedText(), QStringLiteral("three"));

    type(QStringLiteral("t"));
    searchField()->setCursorPosition(1);
    press(Qt::Key_Left);
    EXPECT_EQ(searchField()->cursorPosition(), 0) << "with search text the arrow moves the text cursor";
}

TEST_F(ClipboardPanel, CommandSPushesTheSelectionOntoTheStackAndShowsTheStackPanel)
{
    copyThree();
    openPanel();
    press(Qt::Key_Down);
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(store().stackItems().size(), 1);
    EXPECT_EQ(store().stackItems().first().textPreview, QStringLiteral("two"));
    EXPECT_TRUE(m_stack->isVisible());
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已加入连续粘贴栈（共 1 项）"));
    EXPECT_TRUE(searchField()->text().isEmpty());
}

TEST_F(ClipboardPanel, CommandPPinsAndUnpinsTheSelection)
{
    copyThree();
    openPanel();
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(store().selectedItem());
    EXPECT_TRUE(store().selectedItem()->isPinned);
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(store().selectedItem()->isPinned);
}

TEST_F(ClipboardPanel, CommandLSwitchesTheLayout)
{
    openPanel();
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(store().settings().layoutMode, PanelLayoutMode::bottomDeck);
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(store().settings().layoutMode, PanelLayoutMode::splitInspector);
}

TEST_F(ClipboardPanel, CommandCommaHidesThePanelAndOpensTheSettings)
{
    openPanel();
    press(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_TRUE(m_settings->window().isVisible());
}

TEST_F(ClipboardPanel, CommandDeleteOnTheLastItemSelectsTheNewLastItem)
{
    copyThree();
    openPanel();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("three"), QStringLiteral("two")}));
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
}

TEST_F(ClipboardPanel, BackspaceWithoutCommandEditsTheSearch)
{
    copyThree();
    openPanel();
    type(QStringLiteral("on"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(searchField()->text(), QStringLiteral("o"));
    EXPECT_EQ(store().items().size(), 2);
}

// Keys typed in another of the program's windows (a rename sheet, a popover, the
// settings) belong to that window, even while the panel is shown.
TEST_F(ClipboardPanel, KeysAimedAtAnotherWindowOfTheProgramAreNotThePanels)
{
    copyThree();
    openPanel();
    QLineEdit popover;
    popover.setWindowFlags(Qt::Tool);
    popover.show();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    QTest::keyClick(popover.windowHandle(), Qt::Key_Return);
    QTest::keyClick(popover.windowHandle(), Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(popover.windowHandle(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasted.count(), 0);
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_EQ(store().items().size(), 3);
    EXPECT_EQ(selectedText(), QStringLiteral("three"));
}

TEST_F(ClipboardPanel, KeysInTheSettingsWindowAreNotThePanels)
{
    copyThree();
    openPanel();
    m_settings->showWindowAndActivate();
    QSignalSpy pasted(&store(), &AppStore::pasteFinished);
    QTest::keyClick(m_settings->window().windowHandle(), Qt::Key_Return);
    QTest::keyClick(m_settings->window().windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasted.count(), 0);
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(ClipboardPanel, ReopeningWhileShownLaysItOutAndKeepsItShown)
{
    openPanel();
    m_panel->panel().move(3, 3);
    store().showMainPanel();
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_EQ(m_panel->panel().geometry(),
              PanelPlacement::clipboardPanelFrame(QGuiApplication::primaryScreen()->availableGeometry(),
                                                  store().settings().layoutMode));
    EXPECT_TRUE(m_panel->hasKeyMonitor());
}

RunningApplication application(const QString& id, qint64 pid, quint64 window)
{
    return RunningApplication{id, id, pid, window};
}

class ClipboardPanelClicks : public ClipboardPanel {
protected:
    void SetUp() override
    {
        ClipboardPanel::SetUp();
        fake().workspace().setFrontApplication(m_editor);
        openPanel();
        // Our own panel takes the front once shown.
        ASSERT_TRUE(bringToFront(application(QStringLiteral("com.tessarine.app"), 4242, 77)));
        QCursor::setPos(m_panel->panel().frameGeometry().topLeft() - QPoint(40, 40));
    }

    RunningApplication m_editor = application(QStringLiteral("org.gnome.TextEditor"), 100, 11);
    RunningApplication m_browser = application(QStringLiteral("firefox"), 200, 22);
};

TEST_F(ClipboardPanelClicks, AClickOnAnotherApplicationHidesThePanel)
{
    fake().workspace().setFrontApplication(m_browser);
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), 5000);
    EXPECT_FALSE(m_panel->hasKeyMonitor());
    EXPECT_FALSE(m_panel->hasMouseMonitor());
}

TEST_F(ClipboardPanelClicks, AClickInsideThePanelKeepsItShown)
{
    QCursor::setPos(m_panel->panel().frameGeometry().center());
    ASSERT_TRUE(bringToFront(m_browser));
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(ClipboardPanelClicks, OurOwnPopupsAndMenusKeepItShown)
{
    ASSERT_TRUE(bringToFront(application(QStringLiteral("com.tessarine.app"), 4242, 78)));
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(ClipboardPanelClicks, AScreenshotToolAtWorkKeepsItShownUntilTheNextClickElsewhere)
{
    for (const char* tool : {"flameshot", "org.kde.spectacle", "com.apple.screencaptureui"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(bringToFront(application(QString::fromLatin1(tool), 300, 33)));
        EXPECT_TRUE(m_panel->isVisible());
    }
    fake().workspace().setFrontApplication(m_editor);
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), 5000);
}

TEST_F(ClipboardPanelClicks, NothingIsWatchedOnceThePanelIsHidden)
{
    press(Qt::Key_Escape);
    ASSERT_FALSE(m_panel->isVisible());
    EXPECT_FALSE(m_panel->hasMouseMonitor());
    store().showMainPanel();
    ASSERT_TRUE(m_panel->isVisible());
    EXPECT_TRUE(m_panel->hasMouseMonitor());
}

TEST_F(ClipboardPanelClicks, AHiddenPanelStopsLookingAtTheFront)
{
    m_panel->orderOut();
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->hasMouseMonitor(), 5000);
}

TEST_F(ClipboardPanelClicks, APressOnTheBareDesktopHidesThePanelThoughNoFocusMoves)
{
    fake().workspace().simulateButtonPress();
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), 5000);
    EXPECT_FALSE(m_panel->hasMouseMonitor());
    EXPECT_FALSE(fake().workspace().hasButtonPressHandler());
    EXPECT_FALSE(fake().workspace().hasFrontApplicationChangeHandler());
}

TEST_F(ClipboardPanelClicks, APressInsideThePanelOrWhileAScreenshotToolIsInFrontKeepsItShown)
{
    QCursor::setPos(m_panel->panel().frameGeometry().center());
    ASSERT_TRUE(pressButton());
    EXPECT_TRUE(m_panel->isVisible()) << "a press inside the panel";

    QCursor::setPos(m_panel->panel().frameGeometry().topLeft() - QPoint(40, 40));
    ASSERT_TRUE(bringToFront(application(QStringLiteral("flameshot"), 300, 33)));
    ASSERT_TRUE(pressButton());
    EXPECT_TRUE(m_panel->isVisible()) << "a press while a screenshot tool is in front";
}

TEST_F(ClipboardPanelClicks, APressInAnotherWindowOfTheProgramKeepsItShown)
{
    m_stack->show();
    QCursor::setPos(m_stack->panel().frameGeometry().center());
    ASSERT_FALSE(m_panel->panel().frameGeometry().contains(QCursor::pos()));
    ASSERT_TRUE(pressButton());
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(ClipboardPanelClicks, AShownPanelLeftAloneDoesNotLookAtTheFront)
{
    // What the opening itself set off is done first.
    QCoreApplication::processEvents();
    const int before = fake().workspace().frontApplicationLooks();
    // Every tick a shown panel lives through, at once: the status tick and each
    // repeating timer of the program's objects and windows.
    store().refreshStatus();
    QList<QTimer*> timers = store().findChildren<QTimer*>() + store().monitor().findChildren<QTimer*>()
        + m_panel->findChildren<QTimer*>() + m_panel->panel().findChildren<QTimer*>();
    int fired = 0;
    for (QTimer* timer : timers) {
        if (timer->isActive() && !timer->isSingleShot()) {
            ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
            ++fired;
        }
    }
    ASSERT_GT(fired, 0) << "a shown list refreshes its relative times";
    QCoreApplication::processEvents();
    EXPECT_EQ(fake().workspace().frontApplicationLooks(), before)
        << "the front is followed by its changes, not looked at";
    fake().workspace().setFrontApplication(m_browser);
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), 5000);
}

TEST_F(ClipboardPanelClicks, ACopyMadeWhileThePanelIsShownComesFromTheApplicationBeforeIt)
{
    copyText(QStringLiteral("copied while the panel is shown"));
    ASSERT_FALSE(store().items().isEmpty());
    const ClipboardItemRecord& copied = store().items().first();
    EXPECT_EQ(copied.textPreview, QStringLiteral("copied while the panel is shown"));
    EXPECT_EQ(copied.sourceBundleID, m_editor.bundleID);
    EXPECT_EQ(copied.sourceAppName, m_editor.localizedName);
}

TEST_F(ClipboardPanel, PanelsStayOutOfTheTaskBarAndTheSettingsWindowDoesNot)
{
    openPanel();
    m_stack->show();
    ASSERT_TRUE(m_stack->isVisible());
    m_settings->showWindowAndActivate();
    const QList<quint64> prepared = fake().workspace().panelWindows();
    EXPECT_TRUE(prepared.contains(m_panel->panel().winId()));
    EXPECT_TRUE(prepared.contains(m_stack->panel().winId()));
    EXPECT_FALSE(prepared.contains(m_settings->window().winId()));
}

TEST_F(ClipboardPanel, AfterADesktopSwitchTheHotKeyOpensThePanelWhereTheUserIs)
{
    openPanel();
    fake().workspace().switchDesktop();
    EXPECT_FALSE(m_panel->isVisible()) << "a panel left on another desktop counts as closed";
    store().toggleMainPanel();
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_TRUE(m_panel->hasKeyMonitor());
    EXPECT_TRUE(m_panel->hasMouseMonitor());
    store().toggleMainPanel();
    EXPECT_FALSE(m_panel->isVisible()) << "on the user's desktop the hot key closes it again";
}

TEST_F(ClipboardPanel, AnApplicationLeftInFrontWhenShowingDoesNotHideIt)
{
    const RunningApplication editor = application(QStringLiteral("org.gnome.TextEditor"), 100, 11);
    // The change is heard only once the panel, opened meanwhile, listens.
    ASSERT_TRUE(hear([&] {
        fake().workspace().setFrontApplication(editor);
        QCursor::setPos(0, 0);
        openPanel();
    }));
    EXPECT_TRUE(m_panel->isVisible()) << "a window manager that does not activate the panel is no click";
}

// Left alone, the shown panel draws nothing but its blinking caret.
TEST_F(ClipboardPanel, AShownPanelLeftAloneRepaintsOnlyTheCaret)
{
    copyThree();
    const int flashTime = QApplication::cursorFlashTime();
    // Blinks come faster, so that a few pass in a short wait.
    QApplication::setCursorFlashTime(120);
    openPanel();
    QApplication::setCursorFlashTime(flashTime);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel->panel()));
    QTRY_VERIFY(searchField()->hasFocus());
    spinEventLoop(300);

    PaintRecorder recorder(m_panel->panel());
    spinEventLoop(600);
    QLineEdit& field = *searchField();
    const QRect caret =
        field.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(field.mapTo(&m_panel->panel(), QPoint()));
    EXPECT_FALSE(recorder.painted.isEmpty()) << "the caret blinks";
    // The caret's own rectangle, with the pixel or two a line edit adds around it.
    EXPECT_TRUE(caret.adjusted(-4, -4, 4, 4).contains(recorder.painted.boundingRect()))
        << "painted " << recorder.painted.boundingRect().x() << "," << recorder.painted.boundingRect().y() << " "
        << recorder.painted.boundingRect().width() << "x" << recorder.painted.boundingRect().height() << " by "
        << recorder.painters.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ClipboardPanel, ShortcutNumberFollowsTheDigitRow)
{
    EXPECT_EQ(FloatingClipboardPanelController::shortcutNumber(26), 7);
    EXPECT_EQ(FloatingClipboardPanelController::shortcutNumber(29), std::nullopt);
}

}  // namespace
}  // namespace tessarine
