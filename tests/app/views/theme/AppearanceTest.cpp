#include "app/views/theme/Appearance.h"

#include <QApplication>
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

}  // namespace
}  // namespace tessarine
