#include "app/keys/PanelKeyMap.h"

#include "core/models/AppSettings.h"
#include "core/models/KeyCodes.h"

namespace tessarine {

namespace {

PanelKeyDecision act(PanelKeyAction action)
{
    PanelKeyDecision decision;
    decision.action = action;
    return decision;
}

PanelKeyDecision moveBy(int delta)
{
    PanelKeyDecision decision = act(PanelKeyAction::moveSelection);
    decision.selectionDelta = delta;
    return decision;
}

// Arrows, with or without ⌘. Left and Right belong to the search field's text
// cursor except in the card deck while nothing is typed.
std::optional<PanelKeyDecision> decideArrow(quint32 keyCode, PanelLayoutMode layout, const QString& searchQuery)
{
    switch (keyCode) {
    case KeyCode::downArrow:
        return moveBy(1);
    case KeyCode::upArrow:
        return moveBy(-1);
    case KeyCode::leftArrow:
    case KeyCode::rightArrow:
        if (layout == PanelLayoutMode::bottomDeck && searchQuery.isEmpty())
            return moveBy(keyCode == KeyCode::leftArrow ? -1 : 1);
        return act(PanelKeyAction::passOn);
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<int> PanelKeyMap::shortcutNumber(quint32 keyCode)
{
    switch (keyCode) {
    case KeyCode::ansi1:
        return 1;
    case KeyCode::ansi2:
        return 2;
    case KeyCode::ansi3:
        return 3;
    case KeyCode::ansi4:
        return 4;
    case KeyCode::ansi6:
        return 6;
    case KeyCode::ansi5:
        return 5;
    case KeyCode::ansi9:
        return 9;
    case KeyCode::ansi7:
        return 7;
    case KeyCode::ansi8:
        return 8;
    default:
        return std::nullopt;
    }
}

PanelKeyDecision PanelKeyMap::decide(quint32 keyCode, PanelKeyModifiers modifiers, PanelLayoutMode layout,
                                     const QString& searchQuery)
{
    if (keyCode == KeyCode::returnKey || keyCode == KeyCode::keypadEnter) {
        PanelKeyDecision decision = act(PanelKeyAction::pasteSelected);
        decision.forcePlainText = modifiers.shift || modifiers.option;
        decision.copyOnly = modifiers.command;
        return decision;
    }
    if (keyCode == KeyCode::escape)
        return act(PanelKeyAction::hidePanel);

    if (modifiers.command) {
        if (const std::optional<int> number = shortcutNumber(keyCode)) {
            PanelKeyDecision decision = act(PanelKeyAction::pasteQuickIndex);
            decision.quickIndex = *number;
            decision.forcePlainText = modifiers.shift;
            return decision;
        }
        switch (keyCode) {
        case KeyCode::ansiS:
            return act(PanelKeyAction::pushSelectedToStack);
        case KeyCode::ansiP:
            return act(PanelKeyAction::toggleSelectedPin);
        case KeyCode::ansiL:
            return act(PanelKeyAction::toggleLayout);
        case KeyCode::ansiComma:
            return act(PanelKeyAction::showSettings);
        case KeyCode::deleteKey:
            return act(PanelKeyAction::deleteSelected);
        default:
            break;
        }
    }

    if (const std::optional<PanelKeyDecision> arrow = decideArrow(keyCode, layout, searchQuery))
        return *arrow;
    return act(PanelKeyAction::passOn);
}

}  // namespace tessarine
