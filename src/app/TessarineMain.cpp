#include "app/TessarineMain.h"

#include "app/coordinator/AppStore.h"
#include "app/coordinator/HistoryWriteStatus.h"
#include "app/windows/FloatingClipboardPanelController.h"
#include "app/windows/PasteStackPanelController.h"
#include "app/windows/SettingsWindowController.h"
#include "core/platform/Platform.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <exception>

namespace tessarine {

TessarineAppDelegate::TessarineAppDelegate(Platform& platform, QString dataFolder, QObject* parent)
    : QObject(parent),
      m_platform(platform),
      m_dataFolder(std::move(dataFolder)),
      m_reportFailure(&TessarineAppDelegate::showStartupFailureAlert),
      m_quit([] { QCoreApplication::quit(); }),
      m_exitWithFailure([](int exitCode) { QCoreApplication::exit(exitCode); })
{}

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
    m_panelController = std::make_unique<FloatingClipboardPanelController>(*m_store, m_platform);
    m_stackPanelController = std::make_unique<PasteStackPanelController>(*m_store, m_platform.workspace.get());
    m_settingsWindowController = std::make_unique<SettingsWindowController>(*m_store);
    m_store->setPanelController(m_panelController.get());
    m_store->setStackPanelController(m_stackPanelController.get());
    m_store->setSettingsWindowController(m_settingsWindowController.get());
    connect(m_store.get(), &AppStore::historyFileRefused, this, &TessarineAppDelegate::handleHistoryFileRefused);
    setupStatusBarItem();
    return true;
}

void TessarineAppDelegate::handleHistoryFileRefused(const QString& reason)
{
    if (m_panelController)
        m_panelController->hide();
    m_reportFailure(reason);
    m_exitWithFailure(refusedHistoryExitCode);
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
    state.panelHotKeyText = store.settings().togglePanelHotKey.linuxDisplayString();
    state.stackHotKeyText = store.settings().toggleStackHotKey.linuxDisplayString();
    state.isStackCollecting = store.isStackCollecting();
    state.stackItemCount = store.stackItems().size();
    state.layoutMode = store.settings().layoutMode;
    state.isPaused = store.isPaused();
    state.pauseStatusText = store.pauseStatusText();
    return state;
}

namespace {

// Main thread only, like the alert itself.
bool g_terminationRequested = false;
QPointer<QMessageBox> g_startupFailureAlert;

}  // namespace

void TessarineAppDelegate::showStartupFailureAlert(const QString& description)
{
    // The session is ending: nobody is left to dismiss it.
    if (g_terminationRequested)
        return;
    QMessageBox alert(QMessageBox::Critical, startupFailureTitle, startupFailureTitle, QMessageBox::Ok);
    alert.setInformativeText(description);
    g_startupFailureAlert = &alert;
    alert.exec();
    g_startupFailureAlert = nullptr;
}

void TessarineAppDelegate::requestTermination()
{
    g_terminationRequested = true;
    // Before the event loop has started, quitting does nothing; the alert's own loop is
    // ended by closing the alert.
    if (g_startupFailureAlert)
        g_startupFailureAlert->done(QMessageBox::Cancel);
    QCoreApplication::quit();
}

bool TessarineAppDelegate::terminationRequested()
{
    return g_terminationRequested;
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
    // The panel is closed when one copies: a failing history shows on the icon until a
    // write succeeds again.
    connect(m_store.get(), &AppStore::historyWriteFailureChanged, this, &TessarineAppDelegate::showWriteStatus);
    showWriteStatus();
    // A left click opens the same menu, as the right click does.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_statusMenu && !m_statusMenu->isVisible())
            m_statusMenu->popup(QCursor::pos());
    });
    // Without a tray the program still runs; the hot keys reach it all the same.
    m_statusItem->show();
    menuNeedsUpdate();
}

QIcon TessarineAppDelegate::failingStatusIcon()
{
    const QIcon normal(QStringLiteral(":/icons/doc.on.clipboard.svg"));
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap = normal.pixmap(side, side);
        if (pixmap.isNull()) {
            pixmap = QPixmap(side, side);
            pixmap.fill(Qt::transparent);
        }
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // A red badge with an exclamation mark in the lower right corner.
        const qreal badge = side * 0.6;
        const QRectF circle(side - badge, side - badge, badge, badge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE5, 0x39, 0x35));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::white);
        const qreal barWidth = badge * 0.16;
        const qreal x = circle.center().x() - barWidth / 2;
        painter.drawRoundedRect(QRectF(x, circle.top() + badge * 0.18, barWidth, badge * 0.42), barWidth / 2,
                                barWidth / 2);
        painter.drawEllipse(QRectF(x, circle.top() + badge * 0.68, barWidth, barWidth));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void TessarineAppDelegate::showWriteStatus()
{
    if (!m_statusItem || !m_store)
        return;
    const std::optional<QString>& failure = m_store->historyWriteFailure();
    if (failure) {
        m_statusItem->setIcon(failingStatusIcon());
        m_statusItem->setToolTip(QStringLiteral("Tessarine\n") + HistoryWriteStatus::statusLine(*failure));
    } else {
        m_statusItem->setIcon(QIcon(QStringLiteral(":/icons/doc.on.clipboard.svg")));
        m_statusItem->setToolTip(QStringLiteral("Tessarine"));
    }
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
    case StatusMenuCommand::none:
        break;
    case StatusMenuCommand::togglePanel:
        handleTogglePanel();
        break;
    case StatusMenuCommand::toggleStack:
        handleToggleStack();
        break;
    case StatusMenuCommand::toggleLayout:
        handleToggleLayout();
        break;
    case StatusMenuCommand::pause15m:
        handlePause15m();
        break;
    case StatusMenuCommand::pause60m:
        handlePause60m();
        break;
    case StatusMenuCommand::pauseManual:
        handlePauseManual();
        break;
    case StatusMenuCommand::resumeCapture:
        handleResumeCapture();
        break;
    case StatusMenuCommand::clearHistory:
        handleClearHistory();
        break;
    case StatusMenuCommand::openSettings:
        handleOpenSettings();
        break;
    case StatusMenuCommand::quit:
        handleQuit();
        break;
    }
}

}  // namespace tessarine
