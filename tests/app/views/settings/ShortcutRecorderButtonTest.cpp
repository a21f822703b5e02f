#include "app/coordinator/SettingsServices.h"
#include "app/views/settings/ShortcutRecorderButton.h"

#include "app/views/SettingsFixture.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/KeyCodes.h"
#include "support/PrintTo.h"
#include "app/views/ColorSchemePrintTo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace tessarine {
namespace {

constexpr Qt::KeyboardModifiers kSuperShift = Qt::MetaModifier | Qt::ShiftModifier;

// A recorder bound to the panel hot key, in a window with a text field beside it.
class Recorder : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(m_window.get());
        layout->addWidget(m_field);
        m_recorder = new ShortcutRecorderButton(
            store(), store().settingsServices(), [this] { return store().settings().togglePanelHotKey; },
            [this](const HotKeyCombo& combo) { changeSettings([&](AppSettings& s) { s.togglePanelHotKey = combo; }); },
            m_window.get());
        layout->addWidget(m_recorder);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        m_window.reset();
        SettingsFixture::TearDown();
    }

    void click() { QTest::mouseClick(&m_recorder->button(), Qt::LeftButton); }
    QString label() const { return m_recorder->button().text(); }

    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_field = nullptr;
    ShortcutRecorderButton* m_recorder = nullptr;
};

TEST_F(Recorder, ShowsTheStoredCombination)
{
    EXPECT_EQ(label(), QStringLiteral("Super+Shift+V"));
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_FALSE(m_recorder->warningSymbol().isVisible());
    EXPECT_GE(m_recorder->button().width(), 105);
}

TEST_F(Recorder, AClickStartsRecordingAndReleasesBothGlobalHotKeys)
{
    ASSERT_EQ(grabbedCombos(), (QSet{pair(HotKeyCombo::defaultTogglePanel), pair(HotKeyCombo::defaultToggleStack)}));
    click();
    EXPECT_TRUE(m_recorder->isRecording());
    EXPECT_EQ(label(), QStringLiteral("按下新组合键…"));
    EXPECT_TRUE(grabbedCombos().isEmpty()) << "a grabbed combination would never reach the recorder";
}

TEST_F(Recorder, SuperShiftKBecomesTheCombinationAndIsGrabbedAfterwards)
{
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_K, kSuperShift);
    const HotKeyCombo expected{KeyCode::ansiK, 768};
    EXPECT_EQ(store().settings().togglePanelHotKey, expected);
    ASSERT_TRUE(savedSettings().has_value());
    EXPECT_EQ(savedSettings()->togglePanelHotKey, expected);
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(label(), QStringLiteral("Super+Shift+K"));
    EXPECT_EQ(grabbedCombos(), (QSet{pair(expected), pair(HotKeyCombo::defaultToggleStack)}));
}

struct ModifierCase {
    const char* name;
    Qt::KeyboardModifiers qt;
    quint32 mask;
    const char* shown;
    friend void PrintTo(const ModifierCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class RecorderModifiers : public Recorder, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(RecorderModifiers, StoresTheMaskOfTheModifiersHeld)
{
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_J, GetParam().qt);
    EXPECT_EQ(store().settings().togglePanelHotKey, (HotKeyCombo{KeyCode::ansiJ, GetParam().mask}));
    EXPECT_EQ(label(), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    All, RecorderModifiers,
    ::testing::Values(ModifierCase{"Control", Qt::ControlModifier, 4096, "Ctrl+J"},
                      ModifierCase{"Alt", Qt::AltModifier, 2048, "Alt+J"},
                      ModifierCase{"Shift", Qt::ShiftModifier, 512, "Shift+J"},
                      ModifierCase{"Super", Qt::MetaModifier, 256, "Super+J"},
                      ModifierCase{"AllFour",
                                   Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, 6912,
                                   "Super+Ctrl+Alt+Shift+J"},
                      ModifierCase{"KeypadFlagIgnored", Qt::ControlModifier | Qt::KeypadModifier, 4096, "Ctrl+J"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recorder, AKeyWithoutModifierIsSwallowedAndRecordingGoesOn)
{
    m_recorder->startRecording();
    m_field->setFocus();
    QTest::keyClick(m_field, Qt::Key_K);
    EXPECT_TRUE(m_field->text().isEmpty()) << "the key must not reach the text field";
    EXPECT_TRUE(m_recorder->isRecording());
    EXPECT_EQ(label(), QStringLiteral("按下新组合键…"));
    EXPECT_EQ(store().settings().togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
}

TEST_F(Recorder, ModifierKeysAloneAreIgnored)
{
    click();
    for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt, Qt::Key_Super_L, Qt::Key_CapsLock})
        QTest::keyPress(&m_recorder->button(), Qt::Key(key), kSuperShift);
    EXPECT_TRUE(m_recorder->isRecording());
    EXPECT_EQ(store().settings().togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
}

TEST_F(Recorder, EscapeEndsRecordingAndKeepsTheCombination)
{
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(label(), QStringLiteral("Super+Shift+V"));
    EXPECT_EQ(store().settings().togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
    EXPECT_EQ(grabbedCombos(), (QSet{pair(HotKeyCombo::defaultTogglePanel), pair(HotKeyCombo::defaultToggleStack)}));
}

TEST_F(Recorder, ASecondClickEndsRecordingAndKeepsTheCombination)
{
    click();
    click();
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(label(), QStringLiteral("Super+Shift+V"));
    EXPECT_EQ(grabbedCombos().size(), 2);
}

TEST_F(Recorder, KeysReachTheirWidgetsAgainAfterRecording)
{
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_Escape);
    m_field->setFocus();
    QTest::keyClicks(m_field, QStringLiteral("ok"));
    EXPECT_EQ(m_field->text(), QStringLiteral("ok"));
}

TEST_F(Recorder, ACombinationHeldByAnotherProgramWarnsAndIsNotStored)
{
    const HotKeyCombo taken{KeyCode::ansiK, 768};
    fake().hotKeys().takeByOtherClient(taken);
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_K, kSuperShift);
    EXPECT_TRUE(m_recorder->conflictWarning());
    EXPECT_TRUE(m_recorder->warningSymbol().isVisible());
    EXPECT_EQ(m_recorder->warningSymbol().toolTip(), ShortcutRecorderButton::conflictHelp);
    EXPECT_TRUE(m_recorder->message().contains(QStringLiteral("已被其他程序占用")))
        << m_recorder->message().toStdString();
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(store().settings().togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
    EXPECT_EQ(grabbedCombos(), (QSet{pair(HotKeyCombo::defaultTogglePanel), pair(HotKeyCombo::defaultToggleStack)}))
        << "the working hot key stays registered";

    // A free combination afterwards is stored and hides the warning.
    click();
    EXPECT_TRUE(m_recorder->warningSymbol().isVisible()) << "starting a recording keeps the warning";
    QTest::keyClick(&m_recorder->button(), Qt::Key_L, kSuperShift);
    EXPECT_FALSE(m_recorder->conflictWarning());
    EXPECT_FALSE(m_recorder->warningSymbol().isVisible());
    EXPECT_TRUE(m_recorder->message().isEmpty());
    EXPECT_EQ(store().settings().togglePanelHotKey, (HotKeyCombo{KeyCode::ansiL, 768}));
}

TEST_F(Recorder, AKeyWithoutAPhysicalKeyCodeIsRefusedWithAMessage)
{
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_Launch0, kSuperShift);
    EXPECT_EQ(m_recorder->message(), ShortcutRecorderButton::unknownKeyMessage);
    EXPECT_TRUE(m_recorder->isRecording());
    EXPECT_EQ(store().settings().togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
}

TEST_F(Recorder, AFailedCheckLeavesTheSettingsAndShowsWhy)
{
    m_recorder->setComboCheck([](const HotKeyCombo&) { return std::optional<QString>(QStringLiteral("no")); });
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_K, kSuperShift);
    EXPECT_EQ(m_recorder->message(), QStringLiteral("no"));
    EXPECT_EQ(store().settings().togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
}

TEST_F(Recorder, RecordingTheStoredCombinationAgainSavesItOnceMore)
{
    fake().userDefaults().remove(AppSettings::settingsKey);
    click();
    QTest::keyClick(&m_recorder->button(), Qt::Key_V, kSuperShift);
    ASSERT_TRUE(savedSettings().has_value()) << "an unchanged value is saved too";
    EXPECT_EQ(savedSettings()->togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
    EXPECT_EQ(grabbedCombos().size(), 2);
}

TEST_F(Recorder, HidingTheRecorderEndsRecording)
{
    click();
    m_recorder->hide();
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(grabbedCombos().size(), 2);
    m_recorder->show();
    EXPECT_EQ(label(), QStringLiteral("Super+Shift+V"));
}

TEST_F(Recorder, HoldsTheKeyboardOnlyWhileRecording)
{
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    click();
    EXPECT_EQ(QWidget::keyboardGrabber(), m_recorder) << "another program's grab would take the combination first";
    QTest::keyClick(&m_recorder->button(), Qt::Key_Launch0, kSuperShift);
    EXPECT_TRUE(m_recorder->isRecording());
    EXPECT_EQ(QWidget::keyboardGrabber(), m_recorder) << "a key without a key code leaves the recording going";
}

// Every way a recording ends gives the keyboard back, so no other window is left without it.
class RecorderWayOut;
struct WayOut {
    const char* name;
    std::function<void(RecorderWayOut&)> end;
    friend void PrintTo(const WayOut& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class RecorderWayOut : public Recorder, public ::testing::WithParamInterface<WayOut> {
public:
    void pressOnRecorder(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(&m_recorder->button(), Qt::Key(key), modifiers);
    }
    void clickRecorder() { click(); }
    void clickField() { QTest::mouseClick(m_field, Qt::LeftButton); }
    void hideWindow() { m_window->hide(); }
    void closeWindow() { m_window->close(); }
    void refuseEverything()
    {
        m_recorder->setComboCheck([](const HotKeyCombo&) { return std::optional<QString>(QStringLiteral("no")); });
    }
    void takeByAnotherProgram(const HotKeyCombo& combo) { fake().hotKeys().takeByOtherClient(combo); }
    void activateAnotherWindow()
    {
        m_other = std::make_unique<QWidget>();
        m_other->show();
        m_other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_other.get()));
    }

    std::unique_ptr<QWidget> m_other;
};

TEST_P(RecorderWayOut, ReleasesTheKeyboardAndTheHotKeys)
{
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    click();
    ASSERT_EQ(QWidget::keyboardGrabber(), m_recorder);
    GetParam().end(*this);
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_FALSE(store().settingsServices().areGlobalHotKeysSuspended());
}

INSTANTIATE_TEST_SUITE_P(
    All, RecorderWayOut,
    ::testing::Values(WayOut{"KeyRecorded", [](RecorderWayOut& r) { r.pressOnRecorder(Qt::Key_K, kSuperShift); }},
                      WayOut{"TakenByAnotherProgram",
                             [](RecorderWayOut& r) {
                                 r.takeByAnotherProgram(HotKeyCombo{KeyCode::ansiK, 768});
                                 r.pressOnRecorder(Qt::Key_K, kSuperShift);
                             }},
                      WayOut{"RefusedByTheCheck",
                             [](RecorderWayOut& r) {
                                 r.refuseEverything();
                                 r.pressOnRecorder(Qt::Key_K, kSuperShift);
                             }},
                      WayOut{"Escape", [](RecorderWayOut& r) { r.pressOnRecorder(Qt::Key_Escape, {}); }},
                      WayOut{"SecondClick", [](RecorderWayOut& r) { r.clickRecorder(); }},
                      WayOut{"ClickElsewhere", [](RecorderWayOut& r) { r.clickField(); }},
                      WayOut{"WindowHidden", [](RecorderWayOut& r) { r.hideWindow(); }},
                      WayOut{"WindowClosed", [](RecorderWayOut& r) { r.closeWindow(); }},
                      WayOut{"AnotherWindowActivated", [](RecorderWayOut& r) { r.activateAnotherWindow(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recorder, AClickElsewhereStillReachesItsWidget)
{
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    click();
    QTest::mouseClick(m_field, Qt::LeftButton);
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_TRUE(m_field->hasFocus()) << "ending the recording must not swallow the click";
}

TEST_F(Recorder, TheLabelFollowsTheSettings)
{
    changeSettings([](AppSettings& s) { s.togglePanelHotKey = HotKeyCombo{KeyCode::space, 6912}; });
    EXPECT_EQ(label(), QStringLiteral("Super+Ctrl+Alt+Shift+Space"));
}

TEST_F(Recorder, DestroyingARecordingRecorderGrabsTheHotKeysAgain)
{
    click();
    m_window.reset();
    EXPECT_FALSE(store().settingsServices().areGlobalHotKeysSuspended());
    EXPECT_EQ(grabbedCombos().size(), 2);
}

/// The lowest contrast of the button's white prompt with its fill, measured on the
/// button as drawn: down its left side, between the edges, where no letter lies.
qreal promptContrastAsDrawn(QPushButton& button)
{
    const QImage image = button.grab().toImage();
    qreal lowest = 21;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = 4; x < 8; ++x)
            lowest = std::min(lowest, VeskTheme::contrastRatio(Qt::white, image.pixelColor(x, y)));
    return lowest;
}

class RecorderPrompt : public Recorder, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(RecorderPrompt, StaysReadableOnTheHoveredButton)
{
    Appearance::shared().setDesktopPreference(GetParam());
    click();
    ASSERT_EQ(label(), ShortcutRecorderButton::recordingText);
    QPushButton& button = m_recorder->button();
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::white));
    const qreal resting = promptContrastAsDrawn(button);
    button.setAttribute(Qt::WA_UnderMouse, true);
    const qreal hovered = promptContrastAsDrawn(button);
    button.setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_GE(resting, VeskTheme::smallTextContrast);
    EXPECT_GE(hovered, VeskTheme::smallTextContrast);
    m_recorder->stopRecording();
    Appearance::shared().setDesktopPreference(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, RecorderPrompt, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& info) {
                             return std::string(info.param == ColorScheme::dark ? "Dark" : "Light");
                         });

}  // namespace
}  // namespace tessarine
