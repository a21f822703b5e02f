#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tessarine {

enum class PanelLayoutMode;

/// The three modifiers the panel keys use. Inside the program ⌘ is the Control key.
struct PanelKeyModifiers {
    bool shift = false;
    bool option = false;
    bool command = false;

    bool operator==(const PanelKeyModifiers&) const = default;
};

/// What a key press in the clipboard panel asks for.
enum class PanelKeyAction {
    passOn,
    pasteSelected,
    hidePanel,
    pasteQuickIndex,
    pushSelectedToStack,
    toggleSelectedPin,
    toggleLayout,
    showSettings,
    deleteSelected,
    moveSelection,
};

struct PanelKeyDecision {
    PanelKeyAction action = PanelKeyAction::passOn;
    bool forcePlainText = false;
    bool copyOnly = false;
    /// 1…9 for pasteQuickIndex.
    int quickIndex = 0;
    /// −1 or +1 for moveSelection.
    int selectionDelta = 0;

    /// Every decided action consumes the key, also when it finds nothing to act on.
    bool swallowsKey() const { return action != PanelKeyAction::passOn; }
    bool operator==(const PanelKeyDecision&) const = default;
};

/// The panel's keys by physical key code (the ANSI key positions the settings use),
/// never by the character a keyboard layout produces.
class PanelKeyMap final {
public:
    PanelKeyMap() = delete;

    /// The number 1…9 of a main-keyboard digit key; none for 0, the keypad and every other key.
    static std::optional<int> shortcutNumber(quint32 keyCode);

    /// Decides a key press; `searchQuery` is the untrimmed search text.
    static PanelKeyDecision decide(quint32 keyCode, PanelKeyModifiers modifiers, PanelLayoutMode layout,
                                   const QString& searchQuery);
};

}  // namespace tessarine
