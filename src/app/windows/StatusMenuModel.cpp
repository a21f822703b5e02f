#include "app/windows/StatusMenuModel.h"

#include "core/models/AppSettings.h"

namespace tessarine {

namespace {

StatusMenuEntry item(const QString& title, StatusMenuCommand command, const QString& shortcutKey = {})
{
    StatusMenuEntry entry;
    entry.title = title;
    entry.command = command;
    entry.shortcutKey = shortcutKey;
    return entry;
}

StatusMenuEntry separator()
{
    StatusMenuEntry entry;
    entry.isSeparator = true;
    return entry;
}

StatusMenuEntry pauseSubmenu()
{
    StatusMenuEntry entry;
    entry.title = QStringLiteral("隐身暂停记录");
    entry.submenu = {
        item(QStringLiteral("隐身暂停 15 分钟（到期自动恢复）"), StatusMenuCommand::pause15m),
        item(QStringLiteral("隐身暂停 1 小时（到期自动恢复）"), StatusMenuCommand::pause60m),
        separator(),
        item(QStringLiteral("暂停直到手动恢复"), StatusMenuCommand::pauseManual),
    };
    return entry;
}

}  // namespace

std::vector<StatusMenuEntry> StatusMenuModel::entries(const StatusMenuState& state)
{
    std::vector<StatusMenuEntry> menu;
    menu.push_back(item(QStringLiteral("打开剪贴板面板 (") + state.panelHotKeyText + QStringLiteral(")"),
                        StatusMenuCommand::togglePanel));
    const QString stackTitle = state.isStackCollecting
        ? QStringLiteral("停止连续粘贴栈收集（当前 ") + QString::number(state.stackItemCount) + QStringLiteral(" 项）")
        : QStringLiteral("开启连续粘贴栈 (") + state.stackHotKeyText + QStringLiteral(")");
    menu.push_back(item(stackTitle, StatusMenuCommand::toggleStack));
    const QString otherLayout =
        state.layoutMode == PanelLayoutMode::bottomDeck ? QStringLiteral("双栏速览") : QStringLiteral("底部横向卡片");
    menu.push_back(
        item(QStringLiteral("切换为") + otherLayout + QStringLiteral("布局"), StatusMenuCommand::toggleLayout));
    menu.push_back(separator());
    if (state.isPaused) {
        const QString reason = state.pauseStatusText.value_or(QStringLiteral("已暂停"));
        menu.push_back(item(QStringLiteral("立即恢复剪贴板监听（") + reason + QStringLiteral("）"),
                            StatusMenuCommand::resumeCapture));
    } else {
        menu.push_back(pauseSubmenu());
    }
    menu.push_back(separator());
    menu.push_back(item(QStringLiteral("清空所有未固定记录…"), StatusMenuCommand::clearHistory));
    menu.push_back(item(QStringLiteral("偏好设置…"), StatusMenuCommand::openSettings, QStringLiteral(",")));
    menu.push_back(separator());
    menu.push_back(item(QStringLiteral("退出 Tessarine"), StatusMenuCommand::quit, QStringLiteral("q")));
    return menu;
}

}  // namespace tessarine
