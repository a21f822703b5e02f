#include "app/windows/ScreenshotTools.h"

#include <QStringList>

namespace tessarine {

bool ScreenshotTools::isScreenshotTool(const QString& applicationID)
{
    static const QStringList kTools = {
        QStringLiteral("com.apple.screencaptureui"),
        QStringLiteral("com.Snipaste"),
        QStringLiteral("com.snipaste.Snipaste"),
        QStringLiteral("pl.maketheweb.cleanshotx"),
        QStringLiteral("cc.ffitch.shottr"),
        QStringLiteral("com.apple.screenshot.launcher"),
        // Linux tools, by desktop-file id and by WM_CLASS class.
        QStringLiteral("org.flameshot.Flameshot"),
        QStringLiteral("flameshot"),
        QStringLiteral("org.kde.spectacle"),
        QStringLiteral("spectacle"),
        QStringLiteral("org.gnome.Screenshot"),
        QStringLiteral("gnome-screenshot"),
        QStringLiteral("org.xfce.screenshooter"),
        QStringLiteral("xfce4-screenshooter"),
        QStringLiteral("org.ksnip.ksnip"),
        QStringLiteral("ksnip"),
        QStringLiteral("shutter"),
        QStringLiteral("snipaste"),
    };
    if (applicationID.isEmpty())
        return false;
    return kTools.contains(applicationID, Qt::CaseInsensitive);
}

}  // namespace tessarine
