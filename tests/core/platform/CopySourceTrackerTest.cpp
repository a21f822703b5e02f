#include "core/platform/CopySourceTracker.h"

#include "support/PrintTo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tessarine {
namespace {

using Front = CopySourceTracker::Front;

const RunningApplication kEditor{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 100, 11};
const RunningApplication kBrowser{QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), 200, 22};

struct Step {
    Front front;
    std::optional<RunningApplication> app;
};

struct SourceCase {
    const char* name;
    std::vector<Step> fronts;
    std::optional<RunningApplication> source;
    friend void PrintTo(const SourceCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class CopySource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(CopySource, IsNeverTheProgramItself)
{
    CopySourceTracker tracker;
    for (const Step& step : GetParam().fronts)
        tracker.noteFront(step.front, step.app);
    EXPECT_EQ(tracker.copySource([](const RunningApplication&) { return true; }), GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(
    Fronts, CopySource,
    ::testing::Values(
        SourceCase{"nothingSeenYet", {}, std::nullopt},
        SourceCase{"anotherApplicationInFront", {{Front::otherApplication, kEditor}}, kEditor},
        SourceCase{
            "theLatestOfSeveral", {{Front::otherApplication, kEditor}, {Front::otherApplication, kBrowser}}, kBrowser},
        SourceCase{"whileThePanelIsShown", {{Front::otherApplication, kEditor}, {Front::ownWindow, {}}}, kEditor},
        SourceCase{"fromOneOwnWindowToAnother",
                   {{Front::otherApplication, kEditor}, {Front::ownWindow, {}}, {Front::ownWindow, {}}},
                   kEditor},
        SourceCase{"noWindowAfterThePanelHid",
                   {{Front::otherApplication, kEditor}, {Front::ownWindow, {}}, {Front::none, {}}},
                   kEditor},
        SourceCase{
            "noWindowAfterAnotherApplication", {{Front::otherApplication, kEditor}, {Front::none, {}}}, std::nullopt},
        SourceCase{"noWindowForAMomentWhileThePanelTakesTheFocus",
                   {{Front::otherApplication, kEditor}, {Front::none, {}}, {Front::ownWindow, {}}},
                   kEditor},
        SourceCase{"onlyOwnWindowsEver", {{Front::ownWindow, {}}, {Front::none, {}}}, std::nullopt},
        SourceCase{"anotherApplicationAgainAfterNone",
                   {{Front::otherApplication, kEditor}, {Front::none, {}}, {Front::otherApplication, kBrowser}},
                   kBrowser}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClosedCase {
    const char* name;
    std::vector<Step> fronts;
    /// Applications that have quit when the copy is made.
    std::vector<RunningApplication> closed;
    std::optional<RunningApplication> source;
    friend void PrintTo(const ClosedCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class CopySourceAfterAClose : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(CopySourceAfterAClose, IsNeverAnApplicationThatHasQuit)
{
    CopySourceTracker tracker;
    for (const Step& step : GetParam().fronts)
        tracker.noteFront(step.front, step.app);
    const std::vector<RunningApplication>& closed = GetParam().closed;
    const auto isRunning = [&](const RunningApplication& app) {
        return std::find(closed.begin(), closed.end(), app) == closed.end();
    };
    EXPECT_EQ(tracker.copySource(isRunning), GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(
    Fronts, CopySourceAfterAClose,
    ::testing::Values(ClosedCase{"closedWhileThePanelIsInFront",
                                 {{Front::otherApplication, kEditor}, {Front::ownWindow, {}}},
                                 {kEditor},
                                 std::nullopt},
                      ClosedCase{"closedAndThePanelTookTheFocus",
                                 {{Front::otherApplication, kEditor}, {Front::none, {}}, {Front::ownWindow, {}}},
                                 {kEditor},
                                 std::nullopt},
                      ClosedCase{"closedAfterThePanelHid",
                                 {{Front::otherApplication, kEditor}, {Front::ownWindow, {}}, {Front::none, {}}},
                                 {kEditor},
                                 std::nullopt},
                      ClosedCase{"anotherApplicationClosedMeanwhile",
                                 {{Front::otherApplication, kEditor}, {Front::ownWindow, {}}},
                                 {kBrowser},
                                 kEditor},
                      ClosedCase{"theEarlierOneClosedTheLatestInFront",
                                 {{Front::otherApplication, kBrowser}, {Front::otherApplication, kEditor}},
                                 {kBrowser},
                                 kEditor}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
