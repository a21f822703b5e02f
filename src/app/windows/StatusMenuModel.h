#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tessarine {

enum class PanelLayoutMode;

/// What a status menu item does when chosen.
enum class StatusMenuCommand {
    none,
    togglePanel,
    toggleStack,
    toggleLayout,
    pause15m,
    pause60m,
    pauseManual,
    resumeCapture,
    clearHistory,
    openSettings,
    quit,
};

/// What the status menu shows, read from the coordinator just before the menu opens.
struct StatusMenuState {
    QString panelHotKeyText;
    QString stackHotKeyText;
    bool isStackCollecting = false;
    qsizetype stackItemCount = 0;
    PanelLayoutMode layoutMode{};
    bool isPaused = false;
    std::optional<QString> pauseStatusText;
};

/// One line of the status menu: a separator, a command, or a submenu.
struct StatusMenuEntry {
    bool isSeparator = false;
    QString title;
    /// The key typed with ⌘ (Control on Linux), e.g. "q"; empty for none.
    QString shortcutKey;
    StatusMenuCommand command = StatusMenuCommand::none;
    std::vector<StatusMenuEntry> submenu;

    bool operator==(const StatusMenuEntry&) const = default;
};

/// The status menu's lines as a function of the program's state.
class StatusMenuModel final {
public:
    StatusMenuModel() = delete;

    static std::vector<StatusMenuEntry> entries(const StatusMenuState& state);
};

}  // namespace tessarine
