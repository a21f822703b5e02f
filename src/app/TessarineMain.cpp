#include "app/TessarineMain.h"

#include "app/coordinator/AppStore.h"
#include "app/windows/FloatingClipboardPanelController.h"
#include "app/windows/PasteStackPanelController.h"
#include "app/windows/SettingsWindowController.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include <exception>

namespace tessarine {

TessarineAppDelegate::TessarineAppDelegate(Platform& platform, QString dataFolder, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_dataFolder(std::move(dataFolder))
    , m_reportFailure(&TessarineAppDelegate::showStartupFailureAlert)
    , m_quit([] { QCoreApplication::quit(); })
{
}

TessarineAppDelegate::~TessarineAppDelegate()
{
    // The windows refer to the coordinator; they go first.
    m_statusItem.reset();
    m_statusMenu.reset();
    m_settingsWindowController.reset();
    m_stackPanelController.reset();
    m_panelController.reset();
    m_store.reset();
}

bool TessarineAppDelegate::applicationDidFinishLaunching()
{
    // No taskbar entry and no main window: only the tray icon and the panels, and
    // closing the settings window leaves the program running.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        m_store = std::make_unique<AppStore>(m_platform, m_dataFolder);
    } catch (const std::exception& error) {
        m_reportFailure(QString::fromUtf8(error.what()));
        return false;
    }
    m_panelController = std::make_unique<FloatingClipboardPanelController>(*m_store);
    m_stackPanelController = std::make_unique<PasteStackPanelController>(*m_store);
    m_settingsWindowController = std::make_unique<SettingsWindowController>(*m_store);
    m_store->setPanelController(m_panelController.get());
    m_store->setStackPanelController(m_stackPanelController.get());
    m_store->setSettingsWindowController(m_settingsWindowController.get());
    setupStatusBarItem();
    return true;
}

bool TessarineAppDelegate::applicationShouldHandleReopen()
{
    if (m_store)
        m_store->showMainPanel();
    return true;
}

void TessarineAppDelegate::menuNeedsUpdate()
{
    if (!m_statusMenu || !m_store)
        return;
    // Submenus of the previous filling are children of the menu; clear() keeps them.
    const QList<QMenu*> oldSubmenus = m_statusMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    m_statusMenu->clear();
    qDeleteAll(oldSubmenus);
    fillMenu(*m_statusMenu, StatusMenuModel::entries(statusMenuState(*m_store)));
}

StatusMenuState TessarineAppDelegate::statusMenuState(const AppStore& store)
{
    StatusMenuState state;
    state.panelHotKeyText = store.settings().togglePanelHotKey.displayString();
    state.stackHotKeyText = store.settings().toggleStackHotKey.displayString();
    state.isStackCollecting = store.isStackCollecting();
    state.stackItemCount = store.stackItems().size();
    state.layoutMode = store.settings().layoutMode;
    state.isPaused = store.isPaused();
    state.pauseStatusText = store.pauseStatusText();
    return state;
}

void TessarineAppDelegate::showStartupFailureAlert(const QString& description)
{
    QMessageBox alert(QMessageBox::Critical, startupFailureTitle, startupFailureTitle, QMessageBox::Ok);
    alert.setInformativeText(description);
    alert.exec();
}

void TessarineAppDelegate::handleTogglePanel()
{
    if (m_store)
        m_store->toggleMainPanel();
}

void TessarineAppDelegate::handleToggleStack()
{
    if (m_store)
        m_store->togglePasteStackMode();
}

void TessarineAppDelegate::handleToggleLayout()
{
    if (m_store)
        m_store->toggleLayoutMode();
}

void TessarineAppDelegate::handlePause15m()
{
    if (!m_store)
        return;
    m_store->pauseCapture(15);
    m_store->syncPauseState();
}

void TessarineAppDelegate::handlePause60m()
{
    if (!m_store)
        return;
    m_store->pauseCapture(60);
    m_store->syncPauseState();
}

void TessarineAppDelegate::handlePauseManual()
{
    if (!m_store)
        return;
    m_store->pauseCapture(std::nullopt);
    m_store->syncPauseState();
}

void TessarineAppDelegate::handleResumeCapture()
{
    if (!m_store)
        return;
    m_store->resumeCapture();
    m_store->syncPauseState();
}

void TessarineAppDelegate::handleClearHistory()
{
    if (m_store)
        m_store->clearUnpinnedHistory();
}

void TessarineAppDelegate::handleOpenSettings()
{
    if (m_store)
        m_store->showSettings();
}

void TessarineAppDelegate::handleQuit()
{
    m_quit();
}

bool TessarineAppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Qt matches a menu item's shortcut only in a window the menu belongs to; a tray
    // menu belongs to none, so its keys are matched here while it is open.
    if (event->type() == QEvent::KeyPress && watched == m_statusMenu.get()) {
        const QKeySequence typed(static_cast<const QKeyEvent*>(event)->keyCombination());
        for (QAction* action : m_statusMenu->actions()) {
            if (!action->shortcut().isEmpty() && action->shortcut().matches(typed) == QKeySequence::ExactMatch) {
                m_statusMenu->close();
                action->trigger();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TessarineAppDelegate::setupStatusBarItem()
{
    m_statusMenu = std::make_unique<QMenu>();
    m_statusMenu->setTitle(QStringLiteral("Tessarine"));
    m_statusMenu->installEventFilter(this);
    connect(m_statusMenu.get(), &QMenu::aboutToShow, this, &TessarineAppDelegate::menuNeedsUpdate);
    m_statusItem = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/icons/doc.on.clipboard.svg")));
    m_statusItem->setToolTip(QStringLiteral("Tessarine"));
    m_statusItem->setContextMenu(m_statusMenu.get());
    // A left click opens the same menu, as the right click does.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_statusMenu && !m_statusMenu->isVisible())
            m_statusMenu->popup(QCursor::pos());
    });
    // Without a tray the program still runs; the hot keys reach it all the same.
    m_statusItem->show();
    menuNeedsUpdate();
}

void TessarineAppDelegate::fillMenu(QMenu& menu, const std::vector<StatusMenuEntry>& entries)
{
    for (const StatusMenuEntry& entry : entries) {
        if (entry.isSeparator) {
            menu.addSeparator();
        } else if (!entry.submenu.empty()) {
            QMenu* submenu = menu.addMenu(entry.title);
            fillMenu(*submenu, entry.submenu);
        } else {
            QAction* action = menu.addAction(entry.title);
            if (!entry.shortcutKey.isEmpty())
                action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + entry.shortcutKey));
            const StatusMenuCommand command = entry.command;
            connect(action, &QAction::triggered, this, [this, command] { run(command); });
        }
    }
}

void TessarineAppDelegate::run(StatusMenuCommand command)
{
    switch (command) {
    case StatusMenuCommand::none: break;
    case StatusMenuCommand::togglePanel: handleTogglePanel(); break;
    case StatusMenuCommand::toggleStack: handleToggleStack(); break;
    case StatusMenuCommand::toggleLayout: handleToggleLayout(); break;
    case StatusMenuCommand::pause15m: handlePause15m(); break;
    case StatusMenuCommand::pause60m: handlePause60m(); break;
    case StatusMenuCommand::pauseManual: handlePauseManual(); break;
    case StatusMenuCommand::resumeCapture: handleResumeCapture(); break;
    case StatusMenuCommand::clearHistory: handleClearHistory(); break;
    case StatusMenuCommand::openSettings: handleOpenSettings(); break;
    case StatusMenuCommand::quit: handleQuit(); break;
    }
}

}  // namespace tessarine
