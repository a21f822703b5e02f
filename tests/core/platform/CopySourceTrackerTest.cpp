#include "core/platform/CopySourceTracker.h"

#include "support/PrintTo.h"

#include <gtest/gtest.h>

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
};

class CopySource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(CopySource, IsNeverTheProgramItself)
{
    CopySourceTracker tracker;
    for (const Step& step : GetParam().fronts)
        tracker.noteFront(step.front, step.app);
    EXPECT_EQ(tracker.copySource(), GetParam().source);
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

}  // namespace
}  // namespace tessarine
