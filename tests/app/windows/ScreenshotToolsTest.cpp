#include "app/windows/ScreenshotTools.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

struct ToolCase {
    const char* id;
    bool isTool;
};

const ToolCase kToolCases[] = {
    {"com.apple.screencaptureui", true},
    {"com.Snipaste", true},
    {"com.snipaste.Snipaste", true},
    {"pl.maketheweb.cleanshotx", true},
    {"cc.ffitch.shottr", true},
    {"com.apple.screenshot.launcher", true},
    {"org.flameshot.Flameshot", true},
    {"flameshot", true},
    {"org.kde.spectacle", true},
    {"spectacle", true},
    {"org.gnome.Screenshot", true},
    {"Gnome-screenshot", true},
    {"xfce4-screenshooter", true},
    {"Xfce4-screenshooter", true},
    {"org.ksnip.ksnip", true},
    {"ksnip", true},
    {"Shutter", true},
    {"", false},
    {"org.gnome.TextEditor", false},
    {"xterm", false},
    {"firefox", false},
    {"flameshotx", false},
    {"com.apple.finder", false},
};

TEST(ScreenshotTools, RecognisesScreenshotToolsOnly)
{
    for (const ToolCase& c : kToolCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ScreenshotTools::isScreenshotTool(QString::fromUtf8(c.id)), c.isTool);
    }
}

}  // namespace
}  // namespace tessarine
