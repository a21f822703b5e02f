#include "app/TessarineMain.h"
#include "core/capture/ClipboardMonitor.h"

#include "app/coordinator/AppStore.h"
#include "app/windows/FloatingClipboardPanelController.h"
#include "app/windows/PasteStackPanelController.h"
#include "app/windows/SettingsWindowController.h"
#include "app/windows/StatusMenuModel.h"
#include "core/system/GlobalHotKeyManager.h"
#include "platform/fake/FakePlatform.h"
#include "support/SampleHistory.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

class AppDelegate : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalHotKeyManager::shared().resetForTesting();
        ASSERT_TRUE(m_dataDir.isValid());
        m_fake.clock().setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        m_delegate = std::make_unique<TessarineAppDelegate>(m_fake.platform(), m_dataDir.path());
        m_delegate->setFailureReporter([this](const QString& description) { m_failures << description; });
        m_delegate->setQuitHandler([this] { ++m_quits; });
    }

    void TearDown() override
    {
        m_delegate.reset();
        GlobalHotKeyManager::shared().resetForTesting();
    }

    void launch() { ASSERT_TRUE(m_delegate->applicationDidFinishLaunching()); }

    void copyText(const QString& text)
    {
        m_fake.clock().advance(60);
        m_fake.pasteboard().simulateCopy({{{QStringLiteral("public.utf8-plain-text"), text.toUtf8()}}});
        store().monitor().pollStep();
        store().monitor().capturePass();
        // The pass is done; no timer may run it again later and reset the selection.
        store().monitor().stop();
        sample::waitUntilCapturesStored(store());
    }

    AppStore& store() { return *m_delegate->store(); }

    /// Opens the status menu as a click on the tray icon does, and closes it again.
    QMenu& openMenu()
    {
        QMenu& menu = *m_delegate->statusMenu();
        menu.popup(QPoint(0, 0));
        menu.hide();
        return menu;
    }

    QStringList titles(const QMenu& menu) const
    {
        QStringList result;
        for (const QAction* action : menu.actions())
            result << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return result;
    }

    QAction* action(QMenu& menu, const QString& title)
    {
        for (QAction* a : menu.actions()) {
            if (a->text() == title)
                return a;
            if (a->menu() != nullptr) {
                if (QAction* inner = action(*a->menu(), title))
                    return inner;
            }
        }
        return nullptr;
    }

    void choose(const QString& title)
    {
        QAction* chosen = action(openMenu(), title);
        ASSERT_NE(chosen, nullptr) << title.toStdString();
        chosen->trigger();
    }

    FakePlatform m_fake;
    QTemporaryDir m_dataDir;
    std::unique_ptr<TessarineAppDelegate> m_delegate;
    QStringList m_failures;
    int m_quits = 0;
};

TEST_F(AppDelegate, HoldsNothingBeforeLaunching)
{
    EXPECT_EQ(m_delegate->store(), nullptr);
    EXPECT_EQ(m_delegate->panelController(), nullptr);
    EXPECT_EQ(m_delegate->statusItem(), nullptr);
}

TEST_F(AppDelegate, LaunchBuildsTheCoordinatorAndHandsItTheThreeWindows)
{
    launch();
    ASSERT_NE(m_delegate->store(), nullptr);
    EXPECT_EQ(store().panelController(), m_delegate->panelController());
    EXPECT_EQ(store().stackPanelController(), m_delegate->stackPanelController());
    EXPECT_EQ(store().settingsWindowController(), m_delegate->settingsWindowController());
    EXPECT_NE(store().panelController(), nullptr);
    EXPECT_TRUE(m_failures.isEmpty());
}

TEST_F(AppDelegate, LaunchShowsOnlyTheTrayIcon)
{
    launch();
    EXPECT_FALSE(m_delegate->panelController()->isVisible());
    EXPECT_FALSE(m_delegate->stackPanelController()->isVisible());
    EXPECT_FALSE(m_delegate->settingsWindowController()->window().isVisible());
    ASSERT_NE(m_delegate->statusItem(), nullptr);
    EXPECT_EQ(m_delegate->statusItem()->toolTip(), QStringLiteral("Tessarine"));
    EXPECT_FALSE(m_delegate->statusItem()->icon().isNull());
    EXPECT_EQ(m_delegate->statusItem()->contextMenu(), m_delegate->statusMenu());
}

TEST_F(AppDelegate, DamagedDatabaseReportsTheErrorAndBuildsNothing)
{
    QFile damaged(QDir(m_dataDir.path()).filePath(QStringLiteral("tessarine.sqlite")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();

    EXPECT_FALSE(m_delegate->applicationDidFinishLaunching());
    ASSERT_EQ(m_failures.size(), 1);
    EXPECT_FALSE(m_failures.first().isEmpty());
    EXPECT_EQ(m_delegate->store(), nullptr);
    EXPECT_EQ(m_delegate->panelController(), nullptr);
    EXPECT_EQ(m_delegate->statusItem(), nullptr);
}

// A file too large to be read whole at the start is checked after it; damage found then is
// shown as a failed start, and the program ends.
TEST_F(AppDelegate, AHistoryFileRefusedAfterTheStartIsReportedAndEndsTheProgram)
{
    QList<int> exits;
    m_delegate->setFailureExitHandler([&](int exitCode) { exits << exitCode; });
    launch();
    m_delegate->store()->showMainPanel();
    ASSERT_TRUE(m_delegate->panelController()->isVisible());

    Q_EMIT store().historyFileRefused(QStringLiteral("The history file is damaged"));

    EXPECT_EQ(m_failures, QStringList{QStringLiteral("The history file is damaged")});
    EXPECT_EQ(exits, QList<int>{TessarineAppDelegate::refusedHistoryExitCode});
    EXPECT_NE(TessarineAppDelegate::refusedHistoryExitCode, 0);
    EXPECT_FALSE(m_delegate->panelController()->isVisible());
    EXPECT_EQ(m_quits, 0);
}

// The texts are the model's own (StatusMenuModelTest); the tray menu shows every line of it in
// order, each with its key, and nothing disabled.
TEST_F(AppDelegate, StatusMenuShowsTheModelsLinesWithTheirKeys)
{
    launch();
    QMenu& menu = openMenu();
    const std::vector<StatusMenuEntry> entries =
        StatusMenuModel::entries(TessarineAppDelegate::statusMenuState(store()));
    ASSERT_EQ(menu.actions().size(), qsizetype(entries.size()));
    int withKeys = 0;
    for (qsizetype i = 0; i < menu.actions().size(); ++i) {
        SCOPED_TRACE(i);
        const QAction& shown = *menu.actions().at(i);
        const StatusMenuEntry& entry = entries[size_t(i)];
        EXPECT_EQ(shown.isSeparator(), entry.isSeparator);
        if (entry.isSeparator)
            continue;
        EXPECT_EQ(shown.text(), entry.title);
        EXPECT_TRUE(shown.isEnabled());
        EXPECT_EQ(shown.menu() != nullptr, !entry.submenu.empty());
        if (!entry.shortcutKey.isEmpty()) {
            ++withKeys;
            EXPECT_EQ(shown.shortcut(), QKeySequence(QStringLiteral("Ctrl+") + entry.shortcutKey));
        }
    }
    EXPECT_EQ(withKeys, 2) << "the settings and quit lines";
    EXPECT_EQ(menu.actions().last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(AppDelegate, StatusMenuShowsAChangedHotKeyTheNextTimeItOpens)
{
    launch();
    AppSettings settings = store().settings();
    settings.togglePanelHotKey = HotKeyCombo{11, HotKeyCombo::commandModifier | HotKeyCombo::optionModifier};
    store().setSettings(settings);
    EXPECT_EQ(openMenu().actions().first()->text(),
              QStringLiteral("打开剪贴板面板 (") + settings.togglePanelHotKey.linuxDisplayString()
                  + QStringLiteral(")"));
}

TEST_F(AppDelegate, StatusMenuCountsTheQueueWhileCollecting)
{
    launch();
    for (const char* text : {"a", "b", "c"})
        copyText(QString::fromLatin1(text));
    store().togglePasteStackMode();
    for (const ClipboardItemRecord& item : store().items())
        store().pushToPasteStack(item);
    EXPECT_EQ(openMenu().actions().at(1)->text(), QStringLiteral("停止连续粘贴栈收集（当前 3 项）"));
}

TEST_F(AppDelegate, PausingFromTheMenuOffersToResumeWithTheCountdown)
{
    launch();
    choose(QStringLiteral("隐身暂停 15 分钟（到期自动恢复）"));
    EXPECT_TRUE(store().isPaused());
    ASSERT_TRUE(store().pauseStatusText());
    const QString resume = QStringLiteral("立即恢复剪贴板监听（") + *store().pauseStatusText() + QStringLiteral("）");
    EXPECT_EQ(openMenu().actions().at(4)->text(), resume);

    choose(resume);
    EXPECT_FALSE(store().isPaused());
    EXPECT_EQ(openMenu().actions().at(4)->text(), QStringLiteral("隐身暂停记录"));
}

TEST_F(AppDelegate, ManualPauseShowsTheManualPauseText)
{
    launch();
    choose(QStringLiteral("暂停直到手动恢复"));
    EXPECT_TRUE(store().isPaused());
    EXPECT_TRUE(store().monitor().isManuallyPaused());
    EXPECT_FALSE(store().monitor().pausedUntilDate());
    EXPECT_EQ(openMenu().actions().at(4)->text(),
              QStringLiteral("立即恢复剪贴板监听（") + store().pauseStatusText().value_or(QStringLiteral("已暂停"))
                  + QStringLiteral("）"));
}

TEST_F(AppDelegate, HourPauseRunsForSixtyMinutes)
{
    launch();
    choose(QStringLiteral("隐身暂停 1 小时（到期自动恢复）"));
    ASSERT_TRUE(store().monitor().pausedUntilDate());
    EXPECT_EQ(m_fake.clock().now().secsTo(*store().monitor().pausedUntilDate()), 3600);
}

TEST_F(AppDelegate, ClearingFromTheMenuKeepsPinnedItems)
{
    launch();
    copyText(QStringLiteral("keep"));
    store().togglePin(store().items().first());
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    copyText(QStringLiteral("drop"));
    choose(QStringLiteral("清空所有未固定记录…"));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    ASSERT_EQ(store().items().size(), 1);
    EXPECT_EQ(store().items().first().textPreview, QStringLiteral("keep"));
}

TEST_F(AppDelegate, MenuTogglesThePanelAndTheLayout)
{
    launch();
    choose(QStringLiteral("打开剪贴板面板 (Super+Shift+V)"));
    EXPECT_TRUE(m_delegate->panelController()->isVisible());
    choose(QStringLiteral("打开剪贴板面板 (Super+Shift+V)"));
    EXPECT_FALSE(m_delegate->panelController()->isVisible());
    choose(QStringLiteral("切换为底部横向卡片布局"));
    EXPECT_EQ(store().settings().layoutMode, PanelLayoutMode::bottomDeck);
    EXPECT_EQ(openMenu().actions().at(2)->text(), QStringLiteral("切换为双栏速览布局"));
}

TEST_F(AppDelegate, MenuOpensTheSettingsAndHidesThePanel)
{
    launch();
    store().toggleMainPanel();
    choose(QStringLiteral("偏好设置…"));
    EXPECT_FALSE(m_delegate->panelController()->isVisible());
    EXPECT_TRUE(m_delegate->settingsWindowController()->window().isVisible());
    m_delegate->settingsWindowController()->window().hide();
}

TEST_F(AppDelegate, QuitEndsTheProgram)
{
    launch();
    choose(QStringLiteral("退出 Tessarine"));
    EXPECT_EQ(m_quits, 1);
}

TEST_F(AppDelegate, TheMenuKeysWorkWhileTheMenuIsOpen)
{
    launch();
    QMenu& menu = *m_delegate->statusMenu();
    menu.popup(QPoint(0, 0));
    QTest::keyClick(&menu, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(m_delegate->settingsWindowController()->window().isVisible());

    menu.popup(QPoint(0, 0));
    QTest::keyClick(&menu, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(m_quits, 1);
}

TEST_F(AppDelegate, ReopeningShowsThePanelAlsoWhenShown)
{
    launch();
    EXPECT_TRUE(m_delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(m_delegate->panelController()->isVisible());
    EXPECT_TRUE(m_delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(m_delegate->panelController()->isVisible());
}

TEST_F(AppDelegate, RebuildingTheMenuLeavesNoOldSubmenusBehind)
{
    launch();
    for (int i = 0; i < 5; ++i)
        openMenu();
    EXPECT_EQ(m_delegate->statusMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(AppDelegate, TrayIconAndTooltipShowAFailingHistoryUntilAWriteSucceeds)
{
    launch();
    const QImage normalImage = m_delegate->statusItem()->icon().pixmap(32, 32).toImage();

    const QString blobs = m_dataDir.path() + QStringLiteral("/Blobs");
    ASSERT_TRUE(QDir(blobs).removeRecursively());
    QFile blocker(blobs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    copyText(QString(70000, QLatin1Char('x')));

    EXPECT_EQ(m_delegate->statusItem()->toolTip(), QStringLiteral("Tessarine\n无法保存剪贴板历史：数据文件夹无法写入"));
    EXPECT_NE(m_delegate->statusItem()->icon().pixmap(32, 32).toImage(), normalImage);

    copyText(QStringLiteral("small and stored"));
    EXPECT_EQ(m_delegate->statusItem()->toolTip(), QStringLiteral("Tessarine"));
    EXPECT_EQ(m_delegate->statusItem()->icon().pixmap(32, 32).toImage(), normalImage);
}

}  // namespace
}  // namespace tessarine
