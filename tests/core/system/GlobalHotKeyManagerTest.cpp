#include "core/system/GlobalHotKeyManager.h"

#include "core/models/KeyCodes.h"
#include "platform/fake/FakeHotKeyBackend.h"
#include "support/WaitFor.h"
#include "support/PrintTo.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tessarine {
namespace {

const HotKeyCombo kPanel = HotKeyCombo::defaultTogglePanel;
const HotKeyCombo kStack = HotKeyCombo::defaultToggleStack;
const HotKeyCombo kOther{KeyCode::ansiK, HotKeyCombo::commandModifier | HotKeyCombo::optionModifier};

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager().resetForTesting();
        manager().setBackend(&backend);
    }
    void TearDown() override { manager().resetForTesting(); }

    static GlobalHotKeyManager& manager() { return GlobalHotKeyManager::shared(); }

    FakeHotKeyBackend backend;
};

TEST_F(HotKeys, SharedIsOneInstance)
{
    EXPECT_EQ(&GlobalHotKeyManager::shared(), &GlobalHotKeyManager::shared());
}

TEST_F(HotKeys, RegistrationsGetIncreasingIdentifiersFromOne)
{
    EXPECT_EQ(manager().registerHotKey(kPanel, [] {}), 1u);
    EXPECT_EQ(manager().registerHotKey(kStack, [] {}), 2u);
    EXPECT_EQ(backend.registrations().value(1), kPanel);
    EXPECT_EQ(backend.registrations().value(2), kStack);
}

TEST_F(HotKeys, CombinationHeldByAnotherClientIsRefusedAndUsesUpItsIdentifier)
{
    backend.takeByOtherClient(kPanel);
    EXPECT_EQ(manager().registerHotKey(kPanel, [] {}), std::nullopt);
    EXPECT_TRUE(backend.registrations().isEmpty());
    EXPECT_EQ(manager().registerHotKey(kStack, [] {}), 2u);
}

TEST_F(HotKeys, KeyCodeWithoutAPhysicalKeyIsRefused)
{
    backend.setFirstUnknownKeyCode(0x3F);
    EXPECT_EQ(manager().registerHotKey(HotKeyCombo{KeyCode::function, HotKeyCombo::commandModifier}, [] {}),
              std::nullopt);
    EXPECT_TRUE(backend.registrations().isEmpty());
}

TEST_F(HotKeys, RefusedRegistrationNeverRunsAnAction)
{
    backend.takeByOtherClient(kPanel);
    int runs = 0;
    ASSERT_FALSE(manager().registerHotKey(kPanel, [&] { ++runs; }));
    backend.simulatePressOfID(1);
    spinEventLoop(20);
    EXPECT_EQ(runs, 0);
}

TEST_F(HotKeys, WithoutBackendEveryRegistrationIsRefused)
{
    manager().setBackend(nullptr);
    EXPECT_EQ(manager().registerHotKey(kPanel, [] {}), std::nullopt);
    EXPECT_EQ(manager().registerHotKey(kPanel, [] {}), std::nullopt);
    manager().setBackend(&backend);
    EXPECT_EQ(manager().registerHotKey(kPanel, [] {}), 3u);
}

TEST_F(HotKeys, IdentifiersAreNotReusedAfterUnregisterAll)
{
    ASSERT_TRUE(manager().registerHotKey(kPanel, [] {}));
    ASSERT_TRUE(manager().registerHotKey(kStack, [] {}));
    manager().unregisterAll();
    EXPECT_TRUE(backend.registrations().isEmpty());
    EXPECT_EQ(backend.unregisterCalls().size(), 2);
    EXPECT_EQ(manager().registerHotKey(kPanel, [] {}), 3u);
}

TEST_F(HotKeys, IdentifiersWrapAroundToZero)
{
    manager().resetForTesting(0xFFFFFFFFu);
    manager().setBackend(&backend);
    EXPECT_EQ(manager().registerHotKey(kPanel, [] {}), 0xFFFFFFFFu);
    EXPECT_EQ(manager().registerHotKey(kStack, [] {}), 0u);
    EXPECT_EQ(manager().registerHotKey(kOther, [] {}), 1u);
}

TEST_F(HotKeys, UnregisterReleasesOnlyThatRegistration)
{
    const auto panel = manager().registerHotKey(kPanel, [] {});
    const auto stack = manager().registerHotKey(kStack, [] {});
    ASSERT_TRUE(panel && stack);
    manager().unregister(*panel);
    EXPECT_FALSE(backend.registrations().contains(*panel));
    EXPECT_TRUE(backend.registrations().contains(*stack));
}

TEST_F(HotKeys, UnregisteringAnUnknownIdentifierLeavesTheBackendAlone)
{
    manager().unregister(77);
    EXPECT_TRUE(backend.unregisterCalls().isEmpty());
}

TEST_F(HotKeys, PressRunsTheActionLaterOnTheMainThread)
{
    int runs = 0;
    bool onMainThread = false;
    ASSERT_TRUE(manager().registerHotKey(kPanel, [&] {
        ++runs;
        onMainThread = QThread::currentThread() == qApp->thread();
    }));
    ASSERT_TRUE(backend.simulatePress(kPanel));
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(waitFor([&] { return runs == 1; }));
    EXPECT_TRUE(onMainThread);
}

TEST_F(HotKeys, EachPressRunsOnlyItsOwnAction)
{
    int panelRuns = 0, stackRuns = 0;
    ASSERT_TRUE(manager().registerHotKey(kPanel, [&] { ++panelRuns; }));
    ASSERT_TRUE(manager().registerHotKey(kStack, [&] { ++stackRuns; }));
    backend.simulatePress(kStack);
    backend.simulatePress(kStack);
    ASSERT_TRUE(waitFor([&] { return stackRuns == 2; }));
    EXPECT_EQ(panelRuns, 0);
}

TEST_F(HotKeys, UnknownAndReleasedIdentifiersRunNothing)
{
    int runs = 0;
    const auto id = manager().registerHotKey(kPanel, [&] { ++runs; });
    ASSERT_TRUE(id);
    manager().unregister(*id);
    backend.simulatePressOfID(*id);
    backend.simulatePressOfID(4711);
    spinEventLoop(20);
    EXPECT_EQ(runs, 0);
}

TEST_F(HotKeys, ActionsOfCombinationsUnregisteredBeforeTheirTurnDoNotRunTwice)
{
    int runs = 0;
    ASSERT_TRUE(manager().registerHotKey(kPanel, [&] { ++runs; }));
    backend.simulatePress(kPanel);
    manager().unregisterAll();
    ASSERT_TRUE(waitFor([&] { return runs == 1; }));
    backend.simulatePressOfID(1);
    spinEventLoop(20);
    EXPECT_EQ(runs, 1);
}

struct ModifierCase {
    const char* name;
    Qt::KeyboardModifiers flags;
    quint32 mask;
    friend void PrintTo(const ModifierCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class HotKeyModifiers : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(HotKeyModifiers, ConvertsQtFlagsToTheComboMask)
{
    EXPECT_EQ(GlobalHotKeyManager::carbonModifiers(GetParam().flags), GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(
    All, HotKeyModifiers,
    ::testing::Values(
        ModifierCase{"none", Qt::NoModifier, 0}, ModifierCase{"superShift", Qt::MetaModifier | Qt::ShiftModifier, 768},
        ModifierCase{"controlSuper", Qt::ControlModifier | Qt::MetaModifier, 4352},
        ModifierCase{"alt", Qt::AltModifier, 2048},
        ModifierCase{"all", Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, 6912},
        ModifierCase{"keypadAndGroupIgnored", Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::ShiftModifier, 512}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeys, SystemConflictIsACombinationAnotherClientHolds)
{
    backend.takeByOtherClient(kOther);
    EXPECT_TRUE(GlobalHotKeyManager::hasSystemConflict(kOther));
    EXPECT_FALSE(GlobalHotKeyManager::hasSystemConflict(kPanel));
}

TEST_F(HotKeys, OwnRegistrationIsNoSystemConflict)
{
    ASSERT_TRUE(manager().registerHotKey(kPanel, [] {}));
    EXPECT_FALSE(GlobalHotKeyManager::hasSystemConflict(kPanel));
}

TEST_F(HotKeys, WithoutBackendNothingConflicts)
{
    backend.takeByOtherClient(kOther);
    manager().setBackend(nullptr);
    EXPECT_FALSE(GlobalHotKeyManager::hasSystemConflict(kOther));
}

// An owner held by a static built before the manager's first use (a container of shared
// fixtures) is destroyed after the manager's own static would be: it must still release its keys.
struct OwnerReleasedAtExit {
    FakeHotKeyBackend backend;
    QList<quint32> ids;

    ~OwnerReleasedAtExit()
    {
        GlobalHotKeyManager& manager = GlobalHotKeyManager::shared();
        manager.unregisterAll();
        manager.setBackend(nullptr);
        const bool released = backend.registrations().isEmpty() && backend.unregisterCalls().size() == 2
            && backend.unregisterCalls().contains(ids.value(0)) && backend.unregisterCalls().contains(ids.value(1));
        std::fputs(released ? "keys released\n" : "keys kept\n", stderr);
    }
};

[[noreturn]] void registerFromAStaticOwnerAndExit()
{
    static OwnerReleasedAtExit owner;
    GlobalHotKeyManager& manager = GlobalHotKeyManager::shared();
    manager.setBackend(&owner.backend);
    owner.ids = {manager.registerHotKey(kPanel, [] {}).value_or(0), manager.registerHotKey(kStack, [] {}).value_or(0)};
    std::exit(owner.backend.registrations().size() == 2 ? 0 : 2);
}

TEST(HotKeysAtExit, OwnerDestroyedDuringExitStillReleasesItsKeys)
{
    // A fresh process, so that the manager is first used after the owner's static is built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(registerFromAStaticOwnerAndExit(), ::testing::ExitedWithCode(0), "keys released");
}

}  // namespace
}  // namespace tessarine
