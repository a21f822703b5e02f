#include "core/system/LaunchAtLoginService.h"

#include "platform/fake/FakeLoginItem.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

struct StatusCase {
    const char* name;
    LoginItemStatus status;
    bool enabled;
    friend void PrintTo(const StatusCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class LaunchAtLoginStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(LaunchAtLoginStatus, IsEnabledOnlyForAnEnabledItem)
{
    FakeLoginItem item;
    item.setStatus(GetParam().status);
    EXPECT_EQ(LaunchAtLoginService::isEnabled(item), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(All, LaunchAtLoginStatus,
                         ::testing::Values(StatusCase{"notRegistered", LoginItemStatus::notRegistered, false},
                                           StatusCase{"enabled", LoginItemStatus::enabled, true},
                                           StatusCase{"disabled", LoginItemStatus::disabled, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
    const char* name;
    LoginItemStatus before;
    bool wanted;
    bool refuses;
    bool answer;
    int registerCalls;
    int unregisterCalls;
    LoginItemStatus after;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class LaunchAtLoginSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(LaunchAtLoginSwitch, ChangesTheSystemOnlyWhenNeeded)
{
    const SwitchCase& c = GetParam();
    FakeLoginItem item;
    item.setStatus(c.before);
    item.setRefusesChanges(c.refuses);
    EXPECT_EQ(LaunchAtLoginService::setEnabled(item, c.wanted), c.answer);
    EXPECT_EQ(item.registerCalls(), c.registerCalls);
    EXPECT_EQ(item.unregisterCalls(), c.unregisterCalls);
    EXPECT_EQ(item.status(), c.after);
}

using S = LoginItemStatus;
INSTANTIATE_TEST_SUITE_P(
    All, LaunchAtLoginSwitch,
    ::testing::Values(SwitchCase{"onWhenOff", S::notRegistered, true, false, true, 1, 0, S::enabled},
                      SwitchCase{"onWhenAlreadyOn", S::enabled, true, false, true, 0, 0, S::enabled},
                      SwitchCase{"onWhenSwitchedOffBySession", S::disabled, true, false, true, 1, 0, S::enabled},
                      SwitchCase{"onRefused", S::notRegistered, true, true, false, 1, 0, S::notRegistered},
                      SwitchCase{"offWhenOn", S::enabled, false, false, true, 0, 1, S::notRegistered},
                      SwitchCase{"offWhenAlreadyOff", S::notRegistered, false, false, true, 0, 0, S::notRegistered},
                      SwitchCase{"offWhenSwitchedOffBySession", S::disabled, false, false, true, 0, 0, S::disabled},
                      SwitchCase{"offRefused", S::enabled, false, true, false, 0, 1, S::enabled}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
