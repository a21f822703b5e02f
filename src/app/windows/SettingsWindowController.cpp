#include "app/windows/SettingsWindowController.h"

#include "app/coordinator/AppStore.h"
#include "app/views/settings/SettingsView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace tessarine {

SettingsWindowController::SettingsWindowController(AppStore& store, QObject* parent)
    : SettingsWindowHost(parent),
      m_store(&store),
      m_window(std::make_unique<QWidget>(
          nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint))
{
    m_window->setWindowTitle(windowTitle);
    m_window->setFixedSize(640, 500);
    // Closing only hides it; the same window and view come back next time.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 5, 0, 5);
    // The view is 640 × 490, centred in the 640 × 500 content area.
    layout->addWidget(new SettingsView(store, store.settingsServices(), m_window.get()), 0, Qt::AlignCenter);
    centre();
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::showWindowAndActivate()
{
    centre();
    // show() leaves a window the user minimised iconic; bring it back to normal first.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SettingsWindowController::centre()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame(QPoint(), m_window->size());
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

}  // namespace tessarine
