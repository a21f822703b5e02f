#include "platform/x11/X11HotKeyBackend.h"

#include "OtherXClient.h"
#include "core/models/KeyCodes.h"
#include "platform/x11/KeyCodeTable.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

constexpr quint32 kXK_a = 0x0061;
constexpr quint32 kXK_q = 0x0071;

bool run(const QString& program, const QStringList& args)
{
    return QProcess::execute(program, args) == 0;
}

bool setLayout(const QString& layout)
{
    return run(QStringLiteral("setxkbmap"), {layout});
}

// The keycode that makes `keysym` in the current layout, asked of a fresh connection.
quint32 keycodeMaking(quint32 keysym)
{
    return OtherXClient().keycodeForKeysym(keysym);
}

// A program started now, under the current layout: the line it prints for each code. A
// separate process, because this one's Xlib keeps the keymap it read first.
QList<QByteArray> probeMap(const QList<quint32>& keyCodes)
{
    QStringList args{QStringLiteral("map")};
    for (quint32 code : keyCodes)
        args.append(QString::number(code));
    QProcess probe;
    probe.start(QStringLiteral(TESSARINE_KEY_PROBE), args);
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        return {};
    return probe.readAllStandardOutput().trimmed().split('\n');
}

// Switches the server between US QWERTY and French AZERTY, where A and Q trade places;
// always leaves the server on the US layout.
class X11PhysicalKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
        for (const char* tool : {"setxkbmap", "xdotool"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                SKIP_OR_FAIL_UNDER_CI(tool << " is not installed");
        }
        ASSERT_TRUE(setLayout(QStringLiteral("us")));
        m_switched = true;
        backend = std::make_unique<X11HotKeyBackend>();
        backend->setPressHandler([this](quint32 id) { pressed.append(id); });
    }

    void TearDown() override
    {
        backend.reset();
        if (m_switched) {
            EXPECT_TRUE(setLayout(QStringLiteral("us")));
        }
    }

    // Switches to AZERTY and checks that it took: the Q position makes 'a' there.
    void switchToAzerty(quint32 usKeycodeOfQ)
    {
        ASSERT_TRUE(setLayout(QStringLiteral("fr")));
        ASSERT_EQ(keycodeMaking(kXK_a), usKeycodeOfQ) << "the French layout did not take";
    }

    std::unique_ptr<X11HotKeyBackend> backend;
    QList<quint32> pressed;

private:
    bool m_switched = false;
};

TEST_F(X11PhysicalKeys, EveryTableKeyCodeHasAServerKeyThatMapsBack)
{
    for (const auto& entry : KeyCodeTable::entries()) {
        SCOPED_TRACE(entry.keyCode);
        const auto native = backend->nativeKeyForKeyCode(entry.keyCode);
        ASSERT_TRUE(native);
        EXPECT_EQ(backend->keyCodeForNativeKey(*native), entry.keyCode);
    }
}

TEST_F(X11PhysicalKeys, QPositionKeepsItsKeycodeUnderAzerty)
{
    const quint32 usKeycodeOfQ = keycodeMaking(kXK_q);
    ASSERT_NE(usKeycodeOfQ, 0u);
    EXPECT_EQ(backend->nativeKeyForKeyCode(KeyCode::ansiQ), usKeycodeOfQ);
    EXPECT_EQ(backend->keyCodeForNativeKey(usKeycodeOfQ), KeyCode::ansiQ);

    switchToAzerty(usKeycodeOfQ);
    EXPECT_EQ(backend->nativeKeyForKeyCode(KeyCode::ansiQ), usKeycodeOfQ);
    EXPECT_EQ(backend->keyCodeForNativeKey(usKeycodeOfQ), KeyCode::ansiQ);
    // A backend built under AZERTY sees the same keys.
    X11HotKeyBackend fresh;
    EXPECT_EQ(fresh.nativeKeyForKeyCode(KeyCode::ansiQ), usKeycodeOfQ);
    EXPECT_EQ(fresh.keyCodeForNativeKey(usKeycodeOfQ), KeyCode::ansiQ);
}

TEST_F(X11PhysicalKeys, HotKeyOfTheAPositionFiresOnThatKeyUnderAzerty)
{
    const quint32 aPosition = keycodeMaking(kXK_a);
    const quint32 qPosition = keycodeMaking(kXK_q);
    ASSERT_NE(aPosition, 0u);
    switchToAzerty(qPosition);

    ASSERT_TRUE(backend->registerHotKey(4, HotKeyCombo{KeyCode::ansiA, HotKeyCombo::optionModifier}));
    // The key that makes 'a' under AZERTY is the Q position: not the hot key.
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+%1").arg(qPosition)}));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+%1").arg(aPosition)}));
    // Events arrive in order: once the second press is in, the first would be too.
    ASSERT_TRUE(waitFor([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, QList<quint32>{4});
}

TEST_F(X11PhysicalKeys, ProgramStartedUnderAzertyFindsKeysByPosition)
{
    const quint32 usKeycodeOfQ = keycodeMaking(kXK_q);
    const quint32 usKeycodeOfA = keycodeMaking(kXK_a);
    switchToAzerty(usKeycodeOfQ);
    const QList<QByteArray> expected{QByteArray::number(usKeycodeOfQ) + " " + QByteArray::number(KeyCode::ansiQ),
                                     QByteArray::number(usKeycodeOfA) + " " + QByteArray::number(KeyCode::ansiA)};
    EXPECT_EQ(probeMap({KeyCode::ansiQ, KeyCode::ansiA}), expected);
}

TEST_F(X11PhysicalKeys, ProgramStartedUnderAzertyGrabsTheAPosition)
{
    const quint32 aPosition = keycodeMaking(kXK_a);
    const quint32 qPosition = keycodeMaking(kXK_q);
    switchToAzerty(qPosition);

    QProcess probe;
    probe.start(QStringLiteral(TESSARINE_KEY_PROBE), {QStringLiteral("hotkey"), QString::number(KeyCode::ansiA)});
    ASSERT_TRUE(probe.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return probe.canReadLine() || probe.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(probe.readLine().trimmed(), QByteArray("ready"));
    // The probe ends on its first press, so only the A position is pressed.
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+%1").arg(aPosition)}));
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("pressed"));
}

}  // namespace
}  // namespace tessarine
