#include "platform/x11/X11HotKeyBackend.h"

#include "OtherXClient.h"
#include "core/models/KeyCodes.h"
#include "core/system/GlobalHotKeyManager.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

constexpr quint32 kXK_v = 0x0076;
constexpr quint32 kXK_k = 0x006b;

const HotKeyCombo kSuperShiftV = HotKeyCombo::defaultTogglePanel;
const HotKeyCombo kAltK{KeyCode::ansiK, HotKeyCombo::optionModifier};

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

class X11HotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            SKIP_OR_FAIL_UNDER_CI("xdotool is not installed");
        backend = std::make_unique<X11HotKeyBackend>();
        backend->setPressHandler([this](quint32 id) { pressed.append(id); });
    }

    void TearDown() override
    {
        GlobalHotKeyManager::shared().resetForTesting();
        backend.reset();
    }

    std::unique_ptr<X11HotKeyBackend> backend;
    QList<quint32> pressed;
};

TEST_F(X11HotKeys, RegisteredCombinationPressedWithXdotoolReachesTheHandler)
{
    ASSERT_TRUE(backend->registerHotKey(7, kSuperShiftV));
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    ASSERT_TRUE(waitFor([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, QList<quint32>{7});
}

TEST_F(X11HotKeys, HotKeyWorksWithCapsLockOn)
{
    ASSERT_TRUE(backend->registerHotKey(3, kAltK));
    ASSERT_TRUE(xdotool({"key", "Caps_Lock"}));
    const bool sent = xdotool({"key", "alt+k"});
    xdotool({"key", "Caps_Lock"});
    ASSERT_TRUE(sent);
    ASSERT_TRUE(waitFor([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, QList<quint32>{3});
}

TEST_F(X11HotKeys, OtherModifiersDoNotTriggerTheCombination)
{
    ASSERT_TRUE(backend->registerHotKey(7, kSuperShiftV));
    ASSERT_TRUE(xdotool({"key", "super+v"}));
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+v"}));
    spinEventLoop(150);
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(X11HotKeys, ManagerRunsTheActionOfAPressedHotKey)
{
    GlobalHotKeyManager& manager = GlobalHotKeyManager::shared();
    manager.resetForTesting();
    manager.setBackend(backend.get());
    int panelRuns = 0, stackRuns = 0;
    ASSERT_TRUE(manager.registerHotKey(kSuperShiftV, [&] { ++panelRuns; }));
    ASSERT_TRUE(manager.registerHotKey(HotKeyCombo::defaultToggleStack, [&] { ++stackRuns; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+super+c"}));
    ASSERT_TRUE(waitFor([&] { return stackRuns == 1; }));
    EXPECT_EQ(panelRuns, 0);
}

TEST_F(X11HotKeys, UnregisteredCombinationNoLongerFires)
{
    ASSERT_TRUE(backend->registerHotKey(7, kSuperShiftV));
    backend->unregisterHotKey(7);
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    spinEventLoop(150);
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(X11HotKeys, CombinationGrabbedByAnotherClientIsTakenAndRefused)
{
    OtherXClient other;
    ASSERT_TRUE(other.isConnected());
    ASSERT_TRUE(other.grabKey(kXK_k, OtherXClient::mod1Mask));

    EXPECT_TRUE(backend->isTaken(kAltK));
    EXPECT_FALSE(backend->registerHotKey(1, kAltK));

    other.ungrabKey(kXK_k, OtherXClient::mod1Mask);
    EXPECT_FALSE(backend->isTaken(kAltK));
    EXPECT_TRUE(backend->registerHotKey(1, kAltK));
}

TEST_F(X11HotKeys, ConflictCheckThroughTheManagerUsesTheXServer)
{
    GlobalHotKeyManager::shared().setBackend(backend.get());
    OtherXClient other;
    ASSERT_TRUE(other.grabKey(kXK_k, OtherXClient::mod1Mask));
    EXPECT_TRUE(GlobalHotKeyManager::hasSystemConflict(kAltK));
    EXPECT_FALSE(GlobalHotKeyManager::hasSystemConflict(kSuperShiftV));
}

TEST_F(X11HotKeys, ConflictCheckLeavesTheCombinationFreeForOthers)
{
    ASSERT_FALSE(backend->isTaken(kAltK));
    OtherXClient other;
    EXPECT_TRUE(other.grabKey(kXK_k, OtherXClient::mod1Mask));
}

TEST_F(X11HotKeys, OwnRegistrationIsNotTakenAndStaysGrabbed)
{
    ASSERT_TRUE(backend->registerHotKey(7, kSuperShiftV));
    EXPECT_FALSE(backend->isTaken(kSuperShiftV));
    OtherXClient other;
    EXPECT_FALSE(other.grabKey(kXK_v, OtherXClient::mod4Mask | OtherXClient::shiftMask));
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    EXPECT_TRUE(waitFor([&] { return !pressed.isEmpty(); }));
}

TEST_F(X11HotKeys, SecondRegistrationOfTheSameCombinationIsRefused)
{
    ASSERT_TRUE(backend->registerHotKey(1, kSuperShiftV));
    EXPECT_FALSE(backend->registerHotKey(2, kSuperShiftV));
    backend->unregisterHotKey(2);
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    ASSERT_TRUE(waitFor([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, QList<quint32>{1});
}

TEST_F(X11HotKeys, UnregisterReleasesTheGrabForOtherClients)
{
    ASSERT_TRUE(backend->registerHotKey(1, kAltK));
    backend->unregisterHotKey(1);
    OtherXClient other;
    EXPECT_TRUE(other.grabKey(kXK_k, OtherXClient::mod1Mask));
}

TEST_F(X11HotKeys, KeyCodesWithoutAnXKeyAreRefusedWithoutCrashing)
{
    for (quint32 code : {KeyCode::function, quint32(0x0A), quint32(0x34), quint32(200), quint32(0xFFFFFFFF)}) {
        SCOPED_TRACE(code);
        const HotKeyCombo combo{code, HotKeyCombo::commandModifier};
        EXPECT_FALSE(backend->registerHotKey(1, combo));
        EXPECT_FALSE(backend->isTaken(combo));
    }
}

TEST_F(X11HotKeys, KeyPressOfNoRegistrationIsLeftToOthers)
{
    ASSERT_TRUE(backend->registerHotKey(1, kSuperShiftV));
    EXPECT_FALSE(backend->handleKeyPress(255, OtherXClient::mod4Mask));
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(X11HotKeys, NativeKeyMapsBackToTheKeyCodeOfItsPhysicalKey)
{
    ASSERT_TRUE(backend->registerHotKey(1, kSuperShiftV));
    std::optional<quint32> keyCodeOfV;
    for (quint32 native = 8; native < 256 && !keyCodeOfV; ++native) {
        const auto code = backend->keyCodeForNativeKey(native);
        if (code == KeyCode::ansiV)
            keyCodeOfV = native;
    }
    ASSERT_TRUE(keyCodeOfV);
    EXPECT_TRUE(backend->handleKeyPress(*keyCodeOfV, OtherXClient::mod4Mask | OtherXClient::shiftMask));
    constexpr quint32 lockMask = 1u << 1;
    EXPECT_TRUE(backend->handleKeyPress(*keyCodeOfV, lockMask | OtherXClient::mod4Mask | OtherXClient::shiftMask));
    EXPECT_EQ(pressed, (QList<quint32>{1, 1}));
    EXPECT_EQ(backend->keyCodeForNativeKey(0), std::nullopt);
}

}  // namespace
}  // namespace tessarine
