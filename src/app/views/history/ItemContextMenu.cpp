#include "app/views/history/ItemContextMenu.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"

#include <QMenu>
#include <QPointer>

namespace tessarine::ItemContextMenu {

QMenu* build(AppStore& store, const ClipboardItemRecord& item, std::function<void(const ClipboardItemRecord&)> rename,
             QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppStore> coordinator(&store);
    const ColorScheme scheme = Appearance::shared().colorScheme();
    // The menu is drawn by the desktop's style; its symbols take the menu's own text colour.
    const QColor iconColour = menu->palette().color(QPalette::Active, QPalette::WindowText);
    const auto icon = [](const QString& name, const QColor& colour) { return SymbolGlyphs::icon(name, colour, 16); };
    const QString ctrl = ListLayoutStyle::shortcutModifier;

    menu->addAction(icon("doc.on.clipboard"_sym, iconColour), QStringLiteral("直接粘贴 (Enter)"), menu,
                    [coordinator, item] {
                        if (coordinator)
                            coordinator->pasteItem(item, false, false);
                    });
    menu->addAction(icon("text.badge.checkmark"_sym, iconColour), QStringLiteral("纯文本无格式粘贴 (Shift+Enter)"),
                    menu, [coordinator, item] {
                        if (coordinator)
                            coordinator->pasteItem(item, true, false);
                    });
    menu->addAction(icon("doc.on.doc"_sym, iconColour), QStringLiteral("仅复制到系统剪贴板 (%1Enter)").arg(ctrl), menu,
                    [coordinator, item] {
                        if (coordinator)
                            coordinator->pasteItem(item, false, true);
                    });
    menu->addSeparator();
    menu->addAction(icon("square.stack.3d.up"_sym, iconColour), QStringLiteral("加入连续粘贴栈 (%1S)").arg(ctrl), menu,
                    [coordinator, item] {
                        if (coordinator)
                            coordinator->pushToPasteStack(item);
                    });
    const bool pinned = item.isPinned;
    menu->addAction(icon(pinned ? "pin.slash"_sym : "pin"_sym, iconColour),
                    pinned ? QStringLiteral("取消固定") : QStringLiteral("固定条目 (%1P)").arg(ctrl), menu,
                    [coordinator, item] {
                        if (coordinator)
                            coordinator->togglePin(item);
                    });
    QMenu* pinboards = menu->addMenu(QStringLiteral("移动到钉板"));
    pinboards->addAction(QStringLiteral("不归属钉板"), menu, [coordinator, item] {
        if (coordinator)
            coordinator->assign(item, std::nullopt);
    });
    pinboards->addSeparator();
    for (const PinboardRecord& pinboard : store.pinboards()) {
        // Names are shown as they were typed.
        QAction* entry = pinboards->addAction(QString(), menu, [coordinator, item, id = pinboard.id] {
            if (coordinator)
                coordinator->assign(item, id);
        });
        entry->setText(QString(pinboard.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setData(pinboard.id);
    }
    menu->addAction(icon("pencil"_sym, iconColour), QStringLiteral("重命名标题…"), menu,
                    [rename = std::move(rename), item] {
                        if (rename)
                            rename(item);
                    });
    menu->addSeparator();
    QAction* remove = menu->addAction(icon("trash"_sym, VeskTheme::systemRed(scheme)),
                                      QStringLiteral("删除记录 (%1Backspace)").arg(ctrl), menu, [coordinator, item] {
                                          if (coordinator)
                                              coordinator->deleteItem(item);
                                      });
    // Destructive: its symbol is red.
    remove->setProperty("destructive", true);
    return menu;
}

}  // namespace tessarine::ItemContextMenu
