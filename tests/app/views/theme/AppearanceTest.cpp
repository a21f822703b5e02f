#include "app/views/theme/Appearance.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Restores the application palette and drops any override after each test.
class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_palette = QApplication::palette();
        Appearance::shared().setOverride(std::nullopt);
    }
    void TearDown() override
    {
        Appearance::shared().setDesktopPreference(std::nullopt);
        QApplication::setPalette(m_palette);
        Appearance::shared().setOverride(std::nullopt);
    }
    QPalette m_palette;
};

TEST_F(AppearanceTest, WindowColourDarkerThanMidGreyMeansDark)
{
    struct Case {
        QColor window;
        ColorScheme scheme;
    };
    const Case cases[] = {{QColor(0x1e, 0x1e, 0x1e), ColorScheme::dark},
                          {QColor(0x7e, 0x7e, 0x7e), ColorScheme::dark},
                          {QColor(0x81, 0x81, 0x81), ColorScheme::light},
                          {QColor(0xef, 0xef, 0xef), ColorScheme::light},
                          {QColor(0x20, 0x30, 0x60), ColorScheme::dark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.name().toStdString());
        EXPECT_EQ(Appearance::schemeForPalette(paletteWithWindow(c.window)), c.scheme);
    }
}

TEST_F(AppearanceTest, FollowsTheApplicationPaletteAndAnnouncesOnlyRealChanges)
{
    QApplication::setPalette(paletteWithWindow(QColor(0xf0, 0xf0, 0xf0)));
    ASSERT_EQ(Appearance::shared().colorScheme(), ColorScheme::light);
    QSignalSpy spy(&Appearance::shared(), &Appearance::colorSchemeChanged);

    QApplication::setPalette(paletteWithWindow(QColor(0x25, 0x25, 0x28)));
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::dark);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ColorScheme>(), ColorScheme::dark);

    // Another dark palette is no change of appearance.
    QApplication::setPalette(paletteWithWindow(QColor(0x30, 0x30, 0x30)));
    EXPECT_EQ(spy.count(), 1);

    QApplication::setPalette(paletteWithWindow(QColor(0xfa, 0xfa, 0xfa)));
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::light);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppearanceTest, OverrideWinsOverThePaletteUntilCleared)
{
    QApplication::setPalette(paletteWithWindow(QColor(0xf0, 0xf0, 0xf0)));
    QSignalSpy spy(&Appearance::shared(), &Appearance::colorSchemeChanged);

    Appearance::shared().setOverride(ColorScheme::dark);
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::dark);
    EXPECT_EQ(spy.count(), 1);

    // A palette change does not undo the override.
    QApplication::setPalette(paletteWithWindow(QColor(0xfa, 0xfa, 0xfa)));
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::dark);
    EXPECT_EQ(spy.count(), 1);

    Appearance::shared().setOverride(std::nullopt);
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::light);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppearanceTest, ADarkDesktopPreferenceDarkensTheWholeApplicationUntilItGoes)
{
    const QPalette light = paletteWithWindow(QColor(0xef, 0xef, 0xef));
    QApplication::setPalette(light);
    QSignalSpy spy(&Appearance::shared(), &Appearance::colorSchemeChanged);

    Appearance::shared().setDesktopPreference(ColorScheme::dark);
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::dark);
    EXPECT_EQ(spy.count(), 1);
    // Standard widgets (menus, dialogs, text fields) are drawn from the palette.
    EXPECT_EQ(Appearance::schemeForPalette(QApplication::palette()), ColorScheme::dark);
    QMenu menu;
    EXPECT_LT(menu.palette().color(QPalette::Window).lightnessF(), 0.5);
    EXPECT_GT(menu.palette().color(QPalette::WindowText).lightnessF(), 0.5);

    Appearance::shared().setDesktopPreference(std::nullopt);
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light.color(QPalette::Window));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppearanceTest, ADesktopPreferenceWinsOverThePaletteEitherWay)
{
    struct Case {
        const char* name;
        QColor window;
        ColorScheme preference;
        bool paletteReplaced;
    };
    const Case cases[] = {
        {"LightPaletteDarkDesktop", QColor(0xf0, 0xf0, 0xf0), ColorScheme::dark, true},
        {"DarkPaletteLightDesktop", QColor(0x20, 0x20, 0x24), ColorScheme::light, true},
        {"DarkPaletteDarkDesktop", QColor(0x20, 0x20, 0x24), ColorScheme::dark, false},
        {"LightPaletteLightDesktop", QColor(0xf0, 0xf0, 0xf0), ColorScheme::light, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Appearance::shared().setDesktopPreference(std::nullopt);
        QApplication::setPalette(paletteWithWindow(c.window));
        Appearance::shared().setDesktopPreference(c.preference);
        EXPECT_EQ(Appearance::shared().colorScheme(), c.preference);
        EXPECT_EQ(Appearance::schemeForPalette(QApplication::palette()), c.preference);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window) != c.window, c.paletteReplaced);
    }
}

TEST_F(AppearanceTest, APaletteTheDesktopSetsUnderAPreferenceIsTheOneToComeBackTo)
{
    QApplication::setPalette(paletteWithWindow(QColor(0xf0, 0xf0, 0xf0)));
    Appearance::shared().setDesktopPreference(ColorScheme::dark);
    // The desktop's theme changes while the preference holds.
    QApplication::setPalette(paletteWithWindow(QColor(0xfa, 0xfa, 0xf5)));
    EXPECT_EQ(Appearance::shared().colorScheme(), ColorScheme::dark);
    EXPECT_EQ(Appearance::schemeForPalette(QApplication::palette()), ColorScheme::dark);
    Appearance::shared().setDesktopPreference(std::nullopt);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xfa, 0xfa, 0xf5));
}

}  // namespace
}  // namespace tessarine
