#include "app/windows/StatusMenuModel.h"

#include "core/models/AppSettings.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

StatusMenuState idleState()
{
    StatusMenuState state;
    state.panelHotKeyText = QStringLiteral("Super+Shift+V");
    state.stackHotKeyText = QStringLiteral("Super+Ctrl+C");
    state.layoutMode = PanelLayoutMode::splitInspector;
    return state;
}

QStringList titles(const std::vector<StatusMenuEntry>& entries)
{
    QStringList result;
    for (const StatusMenuEntry& e : entries)
        result << (e.isSeparator ? QStringLiteral("---") : e.title);
    return result;
}

TEST(StatusMenu, ListsEveryLineInOrderWhileIdle)
{
    const auto menu = StatusMenuModel::entries(idleState());
    EXPECT_EQ(titles(menu),
              (QStringList{
                  QStringLiteral("打开剪贴板面板 (Super+Shift+V)"),
                  QStringLiteral("开启连续粘贴栈 (Super+Ctrl+C)"),
                  QStringLiteral("切换为底部横向卡片布局"),
                  QStringLiteral("---"),
                  QStringLiteral("隐身暂停记录"),
                  QStringLiteral("---"),
                  QStringLiteral("清空所有未固定记录…"),
                  QStringLiteral("偏好设置…"),
                  QStringLiteral("---"),
                  QStringLiteral("退出 Tessarine"),
              }));
}

TEST(StatusMenu, GivesEachLineItsCommandAndKey)
{
    const auto menu = StatusMenuModel::entries(idleState());
    ASSERT_EQ(menu.size(), 10u);
    const std::pair<StatusMenuCommand, QString> expected[] = {
        {StatusMenuCommand::togglePanel, {}},  {StatusMenuCommand::toggleStack, {}},
        {StatusMenuCommand::toggleLayout, {}}, {StatusMenuCommand::none, {}},
        {StatusMenuCommand::none, {}},         {StatusMenuCommand::none, {}},
        {StatusMenuCommand::clearHistory, {}}, {StatusMenuCommand::openSettings, QStringLiteral(",")},
        {StatusMenuCommand::none, {}},         {StatusMenuCommand::quit, QStringLiteral("q")},
    };
    for (size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu[i].command, expected[i].first);
        EXPECT_EQ(menu[i].shortcutKey, expected[i].second);
    }
}

TEST(StatusMenu, ShowsTheCurrentPanelHotKey)
{
    StatusMenuState state = idleState();
    state.panelHotKeyText = QStringLiteral("Super+Alt+B");
    EXPECT_EQ(StatusMenuModel::entries(state).front().title, QStringLiteral("打开剪贴板面板 (Super+Alt+B)"));
}

TEST(StatusMenu, CountsTheQueueWhileCollecting)
{
    StatusMenuState state = idleState();
    state.isStackCollecting = true;
    state.stackItemCount = 3;
    EXPECT_EQ(StatusMenuModel::entries(state)[1].title, QStringLiteral("停止连续粘贴栈收集（当前 3 项）"));
    state.stackItemCount = 0;
    EXPECT_EQ(StatusMenuModel::entries(state)[1].title, QStringLiteral("停止连续粘贴栈收集（当前 0 项）"));
}

TEST(StatusMenu, OffersTheOtherLayout)
{
    StatusMenuState state = idleState();
    state.layoutMode = PanelLayoutMode::bottomDeck;
    EXPECT_EQ(StatusMenuModel::entries(state)[2].title, QStringLiteral("切换为双栏速览布局"));
}

TEST(StatusMenu, OffersThreeWaysToPauseWhileRecording)
{
    const auto menu = StatusMenuModel::entries(idleState());
    const StatusMenuEntry& pause = menu[4];
    EXPECT_EQ(pause.command, StatusMenuCommand::none);
    EXPECT_EQ(titles(pause.submenu),
              (QStringList{
                  QStringLiteral("隐身暂停 15 分钟（到期自动恢复）"),
                  QStringLiteral("隐身暂停 1 小时（到期自动恢复）"),
                  QStringLiteral("---"),
                  QStringLiteral("暂停直到手动恢复"),
              }));
    EXPECT_EQ(pause.submenu[0].command, StatusMenuCommand::pause15m);
    EXPECT_EQ(pause.submenu[1].command, StatusMenuCommand::pause60m);
    EXPECT_EQ(pause.submenu[3].command, StatusMenuCommand::pauseManual);
}

TEST(StatusMenu, OffersToResumeWithTheCountdownWhilePaused)
{
    StatusMenuState state = idleState();
    state.isPaused = true;
    state.pauseStatusText = QStringLiteral("已暂停记录，约 14 分钟后自动恢复");
    const auto menu = StatusMenuModel::entries(state);
    EXPECT_EQ(menu[4].title, QStringLiteral("立即恢复剪贴板监听（已暂停记录，约 14 分钟后自动恢复）"));
    EXPECT_EQ(menu[4].command, StatusMenuCommand::resumeCapture);
    EXPECT_TRUE(menu[4].submenu.empty());
}

TEST(StatusMenu, SaysPausedWhenThePauseHasNoText)
{
    StatusMenuState state = idleState();
    state.isPaused = true;
    EXPECT_EQ(StatusMenuModel::entries(state)[4].title, QStringLiteral("立即恢复剪贴板监听（已暂停）"));
}

}  // namespace
}  // namespace tessarine
