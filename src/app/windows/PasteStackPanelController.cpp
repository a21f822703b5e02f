#include "app/windows/PasteStackPanelController.h"

#include "app/coordinator/AppStore.h"
#include "core/platform/Workspace.h"
#include "app/windows/FloatingClipboardPanel.h"
#include "app/windows/PanelPlacement.h"
#include "app/views/stack/PasteStackOverlayView.h"

#include <QGuiApplication>
#include <QScreen>

namespace tessarine {

namespace {

constexpr int kPanelCornerRadius = 14;

}  // namespace

PasteStackPanelController::PasteStackPanelController(AppStore& store, Workspace* workspace, QObject* parent)
    : PasteStackPanelHost(parent),
      m_store(&store),
      m_workspace(workspace),
      m_panel(std::make_unique<FloatingClipboardPanel>(QRect(0, 0, 320, 300), kPanelCornerRadius, false))
{
    m_panel->setContent(new PasteStackOverlayView(store));
    m_panel->setMinimumSize(280, 220);
    applyScreenSharingPolicy(store.settings().hideFromScreenSharing);
}

PasteStackPanelController::~PasteStackPanelController() = default;

bool PasteStackPanelController::isVisible() const
{
    return m_panel->isVisible();
}

void PasteStackPanelController::positionTopRight()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.isEmpty())
            return;
        screen = screens.first();
    }
    m_panel->setGeometry(PanelPlacement::pasteStackPanelFrame(screen->availableGeometry()));
}

void PasteStackPanelController::orderFrontRegardless()
{
    if (!m_panel->isVisible() && m_workspace)
        m_workspace->preparePanelWindow(m_panel->winId());
    m_panel->show();
    m_panel->raise();
}

void PasteStackPanelController::orderOut()
{
    m_panel->hide();
}

void PasteStackPanelController::applyScreenSharingPolicy(bool hide)
{
    m_panel->setHiddenFromScreenSharing(hide);
}

void PasteStackPanelController::show()
{
    if (!isVisible())
        positionTopRight();
    orderFrontRegardless();
}

void PasteStackPanelController::hide()
{
    orderOut();
}

}  // namespace tessarine
