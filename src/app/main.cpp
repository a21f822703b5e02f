#include "app/TessarineApplication.h"
#include "app/TessarineMain.h"
#include "app/TerminationSignals.h"
#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/DesktopColorSchemePortal.h"
#include "app/windows/SingleInstance.h"
#include "core/capture/ImageDecoder.h"
#include "platform/x11/X11Platform.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

using namespace tessarine;

int main(int argc, char** argv)
{
    // X11 only; under a Wayland session it runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Through shared memory, a repaint of a region the X server may still be reading first
    // waits for a round trip: a blinking caret would wake the program twice a blink. Over the
    // socket an image goes without waiting for a reply.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    TessarineApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Every image the program reads is held to one allocation limit, the pixel cap's.
    ImageDecoder::applyAllocationLimit();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fputs("Tessarine runs in an X11 session only.\n", stderr);
        return 1;
    }
    try {
        // The end of a desktop session (SIGTERM), Ctrl+C and a closed terminal end the program
        // as the quit of its menu does, so the history file is closed cleanly.
        const TerminationSignals terminationSignals([](int) { TessarineAppDelegate::requestTermination(); });
        const QString dataFolder = AppStore::defaultDataFolder();
        // Listening before the coordinator starts its monitor: two copies never record at once.
        SingleInstance instance(SingleInstance::serverNameForCurrentUser(dataFolder));
        switch (instance.claim()) {
        case SingleInstance::Role::secondary:
            return 0;
        case SingleInstance::Role::failed:
            TessarineAppDelegate::showStartupFailureAlert(QStringLiteral("无法确认 Tessarine 是否已在运行。"));
            return 1;
        case SingleInstance::Role::primary:
            break;
        }
        // A dark or light desktop says so through its portal; the palette alone often does not.
        DesktopColorSchemePortal desktopColorScheme;
        Appearance::shared().followDesktopPreference(desktopColorScheme);
        Platform platform = makeX11Platform();
        TessarineAppDelegate delegate(platform, dataFolder);
        QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                         [&delegate] { delegate.applicationShouldHandleReopen(); });
        if (!delegate.applicationDidFinishLaunching())
            return 1;
        // A signal during the start came before there was a loop to end.
        if (TessarineAppDelegate::terminationRequested())
            return 0;
        return QApplication::exec();
    } catch (const std::exception&) {
        return 1;
    }
}
