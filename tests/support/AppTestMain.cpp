#include "app/TessarineApplication.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

// The app layer's tests build widgets, which need a QApplication: the program's own, so that
// they see its language and fonts. Without a display they run offscreen, on two side-by-side
// screens (the first one primary), so that window placement can be tried on more than one
// screen.
int main(int argc, char** argv)
{
    // One locale on every machine: the C one most installs run in, where fontconfig picks
    // faces for Han characters by its own preference rather than the interface's language.
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_CTYPE");
    qunsetenv("LANGUAGE");
    QTemporaryFile screens;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        if (screens.open()) {
            screens.write(R"({"screens": [
  {"name": "Left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "Right", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})");
            screens.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    tessarine::TessarineApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
