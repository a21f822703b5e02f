#pragma once

#include "app/coordinator/WindowHosts.h"
#include "app/keys/PanelKeyTranslator.h"
#include "core/platform/Workspace.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <optional>

class QKeyEvent;
class QPropertyAnimation;
class QWindow;

namespace tessarine {

class AppStore;
class FloatingClipboardPanel;
class MainPanelRootView;
struct Platform;

/// The floating clipboard panel: its window and content, its placement on the
/// screen under the pointer, showing and hiding, hiding on a click elsewhere, and
/// the panel's keys while it is shown. Main thread.
class FloatingClipboardPanelController final : public ClipboardPanelHost {
    Q_OBJECT
public:
    /// Builds the panel (900 × 540 until the first layout) and its content; nothing is shown.
    /// Takes from `platform` the desktop it watches, the key names, the clock and the clipboard its views use.
    FloatingClipboardPanelController(AppStore& store, Platform& platform, QObject* parent = nullptr);
    ~FloatingClipboardPanelController() override;

    FloatingClipboardPanel& panel() const { return *m_panel; }
    /// The panel's content, created once with the panel.
    MainPanelRootView& rootView() const { return *m_rootView; }

    /// Shown on the desktop the user looks at: a panel left behind on another desktop
    /// counts as closed.
    bool isVisible() const override;
    void relayoutForMode(PanelLayoutMode mode, bool animated) override;
    void makeKeyAndOrderFront() override;
    void orderOut() override;
    void installEventMonitors() override;
    void removeEventMonitors() override;
    void applyScreenSharingPolicy(bool hide) override;

    /// Lays the panel out without animation, shows it with the keyboard, installs the monitors.
    void show(PanelLayoutMode mode);
    /// Removes the monitors and hides the panel.
    void hide();

    bool hasKeyMonitor() const { return m_keyMonitorInstalled; }
    bool hasMouseMonitor() const { return m_mouseMonitorInstalled; }

    /// The number 1…9 of a main-keyboard digit key code; none otherwise.
    static std::optional<int> shortcutNumber(quint32 keyCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<RunningApplication> frontApplication() const;
    /// The key map; true when the key is consumed.
    bool handlePanelKeyEvent(const QKeyEvent& event);
    /// Hides the panel when another program came to the front through a click outside
    /// the panel. `focusLeftUs`: the program just lost the keyboard; otherwise only a
    /// change of the front application since the last look counts.
    void hideAfterClickElsewhere(bool focusLeftUs);
    /// Hides the panel after a button press anywhere outside the program's windows, also
    /// where the window manager moves no focus for it (the bare desktop, a dock).
    void hideAfterButtonPress();
    Workspace* workspace() const;
    QWindow* panelWindow() const;
    bool compositingManagerRuns() const;

    QPointer<AppStore> m_store;
    Workspace* m_workspace;
    std::unique_ptr<FloatingClipboardPanel> m_panel;
    MainPanelRootView* m_rootView = nullptr;
    PanelKeyTranslator m_keys;
    bool m_keyMonitorInstalled = false;
    QMetaObject::Connection m_focusMonitor;
    bool m_mouseMonitorInstalled = false;
    std::optional<RunningApplication> m_lastFront;
    QPointer<QPropertyAnimation> m_animation;
};

}  // namespace tessarine
