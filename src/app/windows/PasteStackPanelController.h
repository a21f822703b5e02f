#pragma once

#include "app/coordinator/WindowHosts.h"

#include <QPointer>

#include <memory>

namespace tessarine {

class AppStore;
class FloatingClipboardPanel;
class Workspace;

/// The small paste-stack panel at the top right of the screen. It never takes the
/// keyboard, so the application being pasted into stays in front. Main thread.
class PasteStackPanelController final : public PasteStackPanelHost {
    Q_OBJECT
public:
    /// Builds the panel (320 × 300, at least 280 × 220) and its content; nothing is shown.
    /// `workspace` (may be null) keeps the panel out of the task bar.
    PasteStackPanelController(AppStore& store, Workspace* workspace, QObject* parent = nullptr);
    ~PasteStackPanelController() override;

    FloatingClipboardPanel& panel() const { return *m_panel; }

    bool isVisible() const override;
    /// Places the panel 20 in from the top right corner of the primary screen's free area.
    void positionTopRight() override;
    void orderFrontRegardless() override;
    void orderOut() override;
    void applyScreenSharingPolicy(bool hide) override;

    /// Shows the panel; placed at the top right first when it was hidden, so a panel
    /// the user dragged elsewhere stays there while it is shown.
    void show();
    void hide();

private:
    QPointer<AppStore> m_store;
    Workspace* m_workspace;
    std::unique_ptr<FloatingClipboardPanel> m_panel;
};

}  // namespace tessarine
