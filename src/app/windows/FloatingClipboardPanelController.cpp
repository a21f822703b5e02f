#include "app/windows/FloatingClipboardPanelController.h"

#include "app/coordinator/AppStore.h"
#include "app/views/panel/MainPanelRootView.h"
#include "app/windows/FloatingClipboardPanel.h"
#include "app/keys/PanelKeyMap.h"
#include "app/windows/PanelPlacement.h"
#include "app/windows/ScreenshotTools.h"
#include "core/platform/Platform.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace tessarine {

namespace {

constexpr int kPanelCornerRadius = 18;
constexpr int kRelayoutAnimationMs = 220;

PanelKeyTranslator makeKeyTranslator(const HotKeyBackend* keyNames)
{
    // On X11 the scan code is the physical key; the offscreen test platform has none.
    const bool nativeKeys = QGuiApplication::platformName() == QLatin1String("xcb");
    return PanelKeyTranslator(nativeKeys, [keyNames](quint32 nativeKey) {
        if (!keyNames)
            return std::optional<quint32>();
        return keyNames->keyCodeForNativeKey(nativeKey);
    });
}

QScreen* screenUnderPointer()
{
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

}  // namespace

FloatingClipboardPanelController::FloatingClipboardPanelController(AppStore& store, Platform& platform, QObject* parent)
    : ClipboardPanelHost(parent),
      m_store(&store),
      m_workspace(platform.workspace.get()),
      m_panel(std::make_unique<FloatingClipboardPanel>(QRect(0, 0, 900, 540), kPanelCornerRadius, true)),
      m_keys(makeKeyTranslator(platform.hotKeys.get()))
{
    m_rootView = new MainPanelRootView(store, *platform.clock, *platform.pasteboard);
    m_panel->setContent(m_rootView, true);
    // The alpha channel is chosen once, before the native window exists; the mask
    // follows the compositing manager each time the panel is shown.
    const bool compositing = compositingManagerRuns();
    m_panel->setTranslucent(compositing);
    m_panel->setCompositingActive(compositing);
    // The native window exists from the start so that its keys can be watched.
    m_panel->winId();
    applyScreenSharingPolicy(store.settings().hideFromScreenSharing);
}

FloatingClipboardPanelController::~FloatingClipboardPanelController()
{
    removeEventMonitors();
}

bool FloatingClipboardPanelController::isVisible() const
{
    if (!m_panel->isVisible())
        return false;
    Workspace* desktop = workspace();
    return desktop == nullptr || desktop->isWindowOnCurrentDesktop(m_panel->winId());
}

void FloatingClipboardPanelController::relayoutForMode(PanelLayoutMode mode, bool animated)
{
    QScreen* screen = screenUnderPointer();
    if (screen == nullptr)
        return;
    const QRect frame = PanelPlacement::clipboardPanelFrame(screen->availableGeometry(), mode);
    if (m_animation)
        m_animation->stop();
    m_panel->setMinimumSize(PanelPlacement::clipboardPanelMinimumSize(mode));
    if (animated && m_panel->isVisible()) {
        auto* animation = new QPropertyAnimation(m_panel.get(), "geometry", m_panel.get());
        animation->setDuration(kRelayoutAnimationMs);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        animation->setEndValue(frame);
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    m_panel->setGeometry(frame);
}

void FloatingClipboardPanelController::makeKeyAndOrderFront()
{
    m_panel->setCompositingActive(compositingManagerRuns());
    if (Workspace* desktop = workspace()) {
        if (!m_panel->isVisible())
            desktop->preparePanelWindow(m_panel->winId());
        else if (!desktop->isWindowOnCurrentDesktop(m_panel->winId()))
            // Left behind on the desktop the user switched away from: brought to this one.
            desktop->moveWindowToCurrentDesktop(m_panel->winId());
    }
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    if (QWidget* content = m_panel->content())
        content->setFocus(Qt::ActiveWindowFocusReason);
}

void FloatingClipboardPanelController::orderOut()
{
    // A hidden panel watches nothing.
    removeEventMonitors();
    m_panel->hide();
}

void FloatingClipboardPanelController::installEventMonitors()
{
    removeEventMonitors();
    // Only key presses aimed at the panel's own window; the panel's popups and our
    // other windows keep their keys.
    if (QWindow* window = panelWindow()) {
        window->installEventFilter(this);
        m_keyMonitorInstalled = true;
    }
    // A click in another program's window brings that program to the front and takes
    // the keyboard from ours, so both are watched; a click in one of our own popups or
    // menus leaves this program in front. Where the window manager moves no focus (the
    // bare desktop, a dock), the press itself is seen.
    m_lastFront = frontApplication();
    m_focusMonitor = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused == nullptr)
            QTimer::singleShot(0, this, [this] { hideAfterClickElsewhere(true); });
    });
    m_mouseMonitorInstalled = true;
    if (Workspace* desktop = workspace()) {
        const QPointer<FloatingClipboardPanelController> self(this);
        desktop->setFrontApplicationChangeHandler([self] {
            if (self)
                self->hideAfterClickElsewhere(false);
        });
        desktop->setButtonPressHandler([self] {
            if (self)
                self->hideAfterButtonPress();
        });
    }
}

void FloatingClipboardPanelController::removeEventMonitors()
{
    if (m_focusMonitor) {
        disconnect(m_focusMonitor);
        m_focusMonitor = {};
    }
    if (m_mouseMonitorInstalled) {
        if (Workspace* desktop = workspace()) {
            desktop->setFrontApplicationChangeHandler({});
            desktop->setButtonPressHandler({});
        }
        m_mouseMonitorInstalled = false;
    }
    if (m_keyMonitorInstalled) {
        if (QWindow* window = panelWindow())
            window->removeEventFilter(this);
        m_keyMonitorInstalled = false;
    }
}

void FloatingClipboardPanelController::applyScreenSharingPolicy(bool hide)
{
    m_panel->setHiddenFromScreenSharing(hide);
}

void FloatingClipboardPanelController::show(PanelLayoutMode mode)
{
    relayoutForMode(mode, false);
    makeKeyAndOrderFront();
    installEventMonitors();
}

void FloatingClipboardPanelController::hide()
{
    removeEventMonitors();
    orderOut();
}

std::optional<int> FloatingClipboardPanelController::shortcutNumber(quint32 keyCode)
{
    return PanelKeyMap::shortcutNumber(keyCode);
}

bool FloatingClipboardPanelController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == panelWindow() && m_panel->isVisible())
        return handlePanelKeyEvent(static_cast<const QKeyEvent&>(*event));
    return ClipboardPanelHost::eventFilter(watched, event);
}

Workspace* FloatingClipboardPanelController::workspace() const
{
    return m_workspace;
}

std::optional<RunningApplication> FloatingClipboardPanelController::frontApplication() const
{
    Workspace* desktop = workspace();
    return desktop ? desktop->frontApplication() : std::nullopt;
}

bool FloatingClipboardPanelController::handlePanelKeyEvent(const QKeyEvent& event)
{
    if (!m_store)
        return false;
    const std::optional<quint32> keyCode = m_keys.keyCode(event);
    if (!keyCode)
        return m_rootView->takeUnmappedKey(event);
    AppStore& store = *m_store;
    const PanelKeyDecision decision = PanelKeyMap::decide(*keyCode, PanelKeyTranslator::modifiers(event.modifiers()),
                                                          store.settings().layoutMode, store.searchQuery());
    const std::optional<ClipboardItemRecord> selected = decision.swallowsKey() ? store.selectedItem() : std::nullopt;
    switch (decision.action) {
    case PanelKeyAction::passOn:
        return m_rootView->takeUnmappedKey(event);
    case PanelKeyAction::pasteSelected:
        if (selected)
            store.pasteItem(*selected, decision.forcePlainText, decision.copyOnly);
        break;
    case PanelKeyAction::hidePanel:
        hide();
        break;
    case PanelKeyAction::pasteQuickIndex:
        store.pasteQuickIndex(decision.quickIndex, decision.forcePlainText);
        break;
    case PanelKeyAction::pushSelectedToStack:
        if (selected)
            store.pushToPasteStack(*selected);
        break;
    case PanelKeyAction::toggleSelectedPin:
        if (selected)
            store.togglePin(*selected);
        break;
    case PanelKeyAction::toggleLayout:
        store.toggleLayoutMode();
        break;
    case PanelKeyAction::showSettings:
        store.showSettings();
        break;
    case PanelKeyAction::deleteSelected:
        if (selected)
            store.deleteItem(*selected);
        break;
    case PanelKeyAction::moveSelection:
        store.moveSelection(decision.selectionDelta);
        break;
    }
    return true;
}

void FloatingClipboardPanelController::hideAfterClickElsewhere(bool focusLeftUs)
{
    if (!m_panel->isVisible() || !m_mouseMonitorInstalled || !m_store)
        return;
    const std::optional<RunningApplication> front = frontApplication();
    const bool frontChanged = front != m_lastFront;
    m_lastFront = front;
    if (!focusLeftUs && !frontChanged)
        return;
    // Our own windows in front, or none: the window manager may not have caught up
    // yet; its next change decides.
    if (!front || m_workspace->isCurrentProcess(*front))
        return;
    // Screenshot tools take clicks on top of everything, the panel included.
    if (ScreenshotTools::isScreenshotTool(front->bundleID))
        return;
    if (m_panel->frameGeometry().contains(QCursor::pos()))
        return;
    hide();
}

void FloatingClipboardPanelController::hideAfterButtonPress()
{
    if (!m_panel->isVisible() || !m_mouseMonitorInstalled || !m_store)
        return;
    // A press outside one of our popups only closes that popup.
    if (QApplication::activePopupWidget() != nullptr)
        return;
    const QPoint pointer = QCursor::pos();
    if (m_panel->frameGeometry().contains(pointer) || QGuiApplication::topLevelAt(pointer) != nullptr)
        return;
    // Screenshot tools take clicks on top of everything, the panel included.
    if (const std::optional<RunningApplication> front = frontApplication();
        front && ScreenshotTools::isScreenshotTool(front->bundleID))
        return;
    hide();
}

bool FloatingClipboardPanelController::compositingManagerRuns() const
{
    return m_workspace && m_workspace->hasCompositingManager();
}

QWindow* FloatingClipboardPanelController::panelWindow() const
{
    return m_panel->windowHandle();
}

}  // namespace tessarine
