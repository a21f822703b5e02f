#include "app/windows/PanelPlacement.h"

#include "core/models/AppSettings.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

struct PlacementCase {
    const char* name;
    QRect visibleFrame;
    PanelLayoutMode mode;
    QRect expected;
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

// Worked by hand: width 0.62·W clamped to 720…920, height 0.58·H clamped to
// 440…560, 58 % of the free height below the panel; the deck 18 in, 12 up, 336 high.
const PlacementCase kPlacementCases[] = {
    {"SplitOnFullHdScreen", {0, 0, 1920, 1055}, PanelLayoutMode::splitInspector, {500, 208, 920, 560}},
    {"DeckOnFullHdScreen", {0, 0, 1920, 1055}, PanelLayoutMode::bottomDeck, {18, 707, 1884, 336}},
    {"SplitOnNarrowScreenUsesMinimumWidth", {0, 0, 1000, 700}, PanelLayoutMode::splitInspector, {140, 109, 720, 440}},
    {"SplitOn1600WideScreenIsLoweredTo920", {0, 0, 1600, 900}, PanelLayoutMode::splitInspector, {340, 159, 920, 522}},
    {"SplitKeepsFractionalShareRounded", {0, 0, 1301, 800}, PanelLayoutMode::splitInspector, {247, 141, 807, 464}},
    {"SplitOnOddWidthRoundsHalfAwayFromZero", {0, 0, 1001, 700}, PanelLayoutMode::splitInspector, {141, 109, 720, 440}},
    {"SplitOnScreenLeftOfPrimaryRoundsHalfAwayFromZero",
     {-1001, 0, 1001, 700},
     PanelLayoutMode::splitInspector,
     {-861, 109, 720, 440}},
    {"SplitOnSecondScreenBelowTopPanel",
     {1920, 32, 2560, 1408},
     PanelLayoutMode::splitInspector,
     {2740, 388, 920, 560}},
    {"DeckOnNarrowScreenKeepsMinimumWidth", {0, 0, 700, 600}, PanelLayoutMode::bottomDeck, {18, 252, 680, 336}},
    {"DeckOnSecondScreenWithTopPanel", {1920, 25, 1440, 875}, PanelLayoutMode::bottomDeck, {1938, 552, 1404, 336}},
};

class ClipboardPanelPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ClipboardPanelPlacement, PlacesThePanelInTheVisibleFrame)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PanelPlacement::clipboardPanelFrame(c.visibleFrame, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(All, ClipboardPanelPlacement, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardPanelMinimumSize, IsLargerForTheSplitLayoutThanForTheDeck)
{
    EXPECT_EQ(PanelPlacement::clipboardPanelMinimumSize(PanelLayoutMode::splitInspector), QSize(680, 400));
    EXPECT_EQ(PanelPlacement::clipboardPanelMinimumSize(PanelLayoutMode::bottomDeck), QSize(640, 280));
}

struct StackCase {
    const char* name;
    QRect visibleFrame;
    QRect expected;
    friend void PrintTo(const StackCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const StackCase kStackCases[] = {
    {"LaptopScreenBelowMenuBar", {0, 25, 1440, 875}, {1100, 45, 320, 310}},
    {"FullHdScreen", {0, 0, 1920, 1055}, {1580, 20, 320, 310}},
    {"ScreenLeftOfPrimary", {-1280, 0, 1280, 1024}, {-340, 20, 320, 310}},
};

class PasteStackPanelPlacement : public ::testing::TestWithParam<StackCase> {};

TEST_P(PasteStackPanelPlacement, SitsTwentyInFromTheTopRightCorner)
{
    EXPECT_EQ(PanelPlacement::pasteStackPanelFrame(GetParam().visibleFrame), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, PasteStackPanelPlacement, ::testing::ValuesIn(kStackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundHalfAwayFromZero, RoundsHalvesAwayFromZeroOnBothSides)
{
    EXPECT_EQ(PanelPlacement::roundHalfAwayFromZero(0.5), 1);
    EXPECT_EQ(PanelPlacement::roundHalfAwayFromZero(-0.5), -1);
    EXPECT_EQ(PanelPlacement::roundHalfAwayFromZero(2.4999), 2);
    EXPECT_EQ(PanelPlacement::roundHalfAwayFromZero(-860.5), -861);
}

}  // namespace
}  // namespace tessarine
