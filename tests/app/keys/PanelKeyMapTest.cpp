#include "app/keys/PanelKeyMap.h"

#include "core/models/AppSettings.h"
#include "core/models/KeyCodes.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

#include <map>

namespace tessarine {
namespace {

constexpr PanelKeyModifiers kNone{};
constexpr PanelKeyModifiers kShift{true, false, false};
constexpr PanelKeyModifiers kOption{false, true, false};
constexpr PanelKeyModifiers kCommand{false, false, true};
constexpr PanelKeyModifiers kCommandShift{true, false, true};
constexpr PanelKeyModifiers kCommandOption{false, true, true};
constexpr PanelKeyModifiers kAll{true, true, true};

constexpr auto kSplit = PanelLayoutMode::splitInspector;
constexpr auto kDeck = PanelLayoutMode::bottomDeck;

PanelKeyDecision passOn()
{
    return {};
}

PanelKeyDecision action(PanelKeyAction a)
{
    PanelKeyDecision d;
    d.action = a;
    return d;
}

PanelKeyDecision paste(bool plain, bool copyOnly)
{
    PanelKeyDecision d = action(PanelKeyAction::pasteSelected);
    d.forcePlainText = plain;
    d.copyOnly = copyOnly;
    return d;
}

PanelKeyDecision quick(int n, bool plain)
{
    PanelKeyDecision d = action(PanelKeyAction::pasteQuickIndex);
    d.quickIndex = n;
    d.forcePlainText = plain;
    return d;
}

PanelKeyDecision move(int delta)
{
    PanelKeyDecision d = action(PanelKeyAction::moveSelection);
    d.selectionDelta = delta;
    return d;
}

struct KeyCase {
    const char* name;
    quint32 keyCode;
    PanelKeyModifiers modifiers;
    PanelLayoutMode layout;
    const char* search;
    PanelKeyDecision expected;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const KeyCase kKeyCases[] = {
    {"ReturnPastesTheSelection", KeyCode::returnKey, kNone, kSplit, "", paste(false, false)},
    {"KeypadEnterPastesTheSelection", KeyCode::keypadEnter, kNone, kDeck, "", paste(false, false)},
    {"ShiftReturnPastesPlainText", KeyCode::returnKey, kShift, kSplit, "", paste(true, false)},
    {"OptionReturnPastesPlainText", KeyCode::returnKey, kOption, kSplit, "", paste(true, false)},
    {"CommandReturnCopiesOnly", KeyCode::returnKey, kCommand, kSplit, "", paste(false, true)},
    {"CommandShiftReturnCopiesPlainTextOnly", KeyCode::returnKey, kCommandShift, kSplit, "", paste(true, true)},
    {"ReturnPastesAlsoWhileSearching", KeyCode::returnKey, kNone, kSplit, "abc", paste(false, false)},
    {"EscapeHidesThePanel", KeyCode::escape, kNone, kSplit, "", action(PanelKeyAction::hidePanel)},
    {"EscapeWithEveryModifierHidesThePanel", KeyCode::escape, kAll, kDeck, "x", action(PanelKeyAction::hidePanel)},
    {"Command1PastesTheFirstItem", KeyCode::ansi1, kCommand, kSplit, "", quick(1, false)},
    {"Command2PastesTheSecondItem", KeyCode::ansi2, kCommand, kSplit, "", quick(2, false)},
    {"Command3PastesTheThirdItem", KeyCode::ansi3, kCommand, kSplit, "", quick(3, false)},
    {"Command4PastesTheFourthItem", KeyCode::ansi4, kCommand, kSplit, "", quick(4, false)},
    {"Command5PastesTheFifthItem", KeyCode::ansi5, kCommand, kSplit, "", quick(5, false)},
    {"Command6PastesTheSixthItem", KeyCode::ansi6, kCommand, kSplit, "", quick(6, false)},
    {"Command7PastesTheSeventhItem", KeyCode::ansi7, kCommand, kSplit, "", quick(7, false)},
    {"Command8PastesTheEighthItem", KeyCode::ansi8, kCommand, kSplit, "", quick(8, false)},
    {"Command9PastesTheNinthItem", KeyCode::ansi9, kCommand, kSplit, "", quick(9, false)},
    {"CommandShift7PastesTheSeventhAsPlainText", KeyCode::ansi7, kCommandShift, kSplit, "", quick(7, true)},
    {"CommandOption3IsNoPlainTextPaste", KeyCode::ansi3, kCommandOption, kSplit, "", quick(3, false)},
    {"Command0PassesOn", KeyCode::ansi0, kCommand, kSplit, "", passOn()},
    {"CommandMinusPassesOn", KeyCode::ansiMinus, kCommand, kSplit, "", passOn()},
    {"CommandEqualsPassesOn", KeyCode::ansiEqual, kCommand, kSplit, "", passOn()},
    {"CommandKeypad1PassesOn", KeyCode::keypad1, kCommand, kSplit, "", passOn()},
    {"DigitWithoutCommandPassesOn", KeyCode::ansi1, kNone, kSplit, "", passOn()},
    {"ShiftDigitWithoutCommandPassesOn", KeyCode::ansi1, kShift, kSplit, "", passOn()},
    {"CommandSPushesToTheStack", KeyCode::ansiS, kCommand, kSplit, "", action(PanelKeyAction::pushSelectedToStack)},
    {"CommandPTogglesThePin", KeyCode::ansiP, kCommand, kSplit, "", action(PanelKeyAction::toggleSelectedPin)},
    {"CommandLSwitchesTheLayout", KeyCode::ansiL, kCommand, kDeck, "", action(PanelKeyAction::toggleLayout)},
    {"CommandCommaOpensTheSettings", KeyCode::ansiComma, kCommand, kSplit, "", action(PanelKeyAction::showSettings)},
    {"CommandDeleteDeletesTheSelection", KeyCode::deleteKey, kCommand, kSplit, "",
     action(PanelKeyAction::deleteSelected)},
    {"CommandShiftSStillPushes", KeyCode::ansiS, kCommandShift, kSplit, "",
     action(PanelKeyAction::pushSelectedToStack)},
    {"SWithoutCommandIsTyped", KeyCode::ansiS, kNone, kSplit, "", passOn()},
    {"PWithoutCommandIsTyped", KeyCode::ansiP, kShift, kSplit, "", passOn()},
    {"DeleteWithoutCommandEditsTheSearch", KeyCode::deleteKey, kNone, kSplit, "ab", passOn()},
    {"CommandForwardDeletePassesOn", KeyCode::forwardDelete, kCommand, kSplit, "", passOn()},
    {"CommandAPassesOn", KeyCode::ansiA, kCommand, kSplit, "", passOn()},
    {"CommandCPassesOn", KeyCode::ansiC, kCommand, kSplit, "", passOn()},
    {"CommandVPassesOn", KeyCode::ansiV, kCommand, kSplit, "", passOn()},
    {"DownMovesTheSelectionDown", KeyCode::downArrow, kNone, kSplit, "", move(1)},
    {"UpMovesTheSelectionUp", KeyCode::upArrow, kNone, kSplit, "", move(-1)},
    {"ShiftDownMovesTheSelection", KeyCode::downArrow, kShift, kSplit, "abc", move(1)},
    {"CommandUpMovesTheSelectionLikeUp", KeyCode::upArrow, kCommand, kSplit, "", move(-1)},
    {"CommandDownMovesTheSelectionLikeDown", KeyCode::downArrow, kCommand, kDeck, "", move(1)},
    {"LeftInTheListLayoutPassesOn", KeyCode::leftArrow, kNone, kSplit, "", passOn()},
    {"RightInTheListLayoutPassesOn", KeyCode::rightArrow, kNone, kSplit, "", passOn()},
    {"LeftInTheDeckMovesTheSelectionBack", KeyCode::leftArrow, kNone, kDeck, "", move(-1)},
    {"RightInTheDeckMovesTheSelectionOn", KeyCode::rightArrow, kNone, kDeck, "", move(1)},
    {"RightInTheDeckWhileSearchingPassesOn", KeyCode::rightArrow, kNone, kDeck, "a", passOn()},
    {"LeftInTheDeckWithASpaceTypedPassesOn", KeyCode::leftArrow, kNone, kDeck, " ", passOn()},
    {"CommandRightInTheDeckMovesTheSelection", KeyCode::rightArrow, kCommand, kDeck, "", move(1)},
    {"CommandLeftInTheListLayoutPassesOn", KeyCode::leftArrow, kCommand, kSplit, "", passOn()},
    {"TabPassesOn", KeyCode::tab, kNone, kSplit, "", passOn()},
    {"SpacePassesOn", KeyCode::space, kNone, kDeck, "", passOn()},
};

class PanelKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PanelKeys, DecidesByPhysicalKeyAndModifiers)
{
    const KeyCase& c = GetParam();
    const PanelKeyDecision decision =
        PanelKeyMap::decide(c.keyCode, c.modifiers, c.layout, QString::fromUtf8(c.search));
    EXPECT_EQ(decision.action, c.expected.action);
    EXPECT_EQ(decision.forcePlainText, c.expected.forcePlainText);
    EXPECT_EQ(decision.copyOnly, c.expected.copyOnly);
    EXPECT_EQ(decision.quickIndex, c.expected.quickIndex);
    EXPECT_EQ(decision.selectionDelta, c.expected.selectionDelta);
    EXPECT_EQ(decision.swallowsKey(), c.expected.action != PanelKeyAction::passOn);
}

INSTANTIATE_TEST_SUITE_P(All, PanelKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutNumber, NumbersOnlyTheMainRowDigitsOneToNine)
{
    const std::map<quint32, int> expected = {
        {18, 1}, {19, 2}, {20, 3}, {21, 4}, {22, 6}, {23, 5}, {25, 9}, {26, 7}, {28, 8},
    };
    for (quint32 code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto it = expected.find(code);
        EXPECT_EQ(PanelKeyMap::shortcutNumber(code),
                  it == expected.end() ? std::nullopt : std::optional<int>(it->second));
    }
}

}  // namespace
}  // namespace tessarine
