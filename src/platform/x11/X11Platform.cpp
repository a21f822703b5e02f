#include "platform/x11/X11Platform.h"

#include "core/capture/ClipboardMonitor.h"

#include "platform/desktop/SystemClock.h"
#include "platform/desktop/DesktopApplicationCatalog.h"
#include "platform/desktop/DesktopApplicationIconProvider.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11Workspace.h"
#include "platform/desktop/DBusDesktopNotifier.h"
#include "platform/desktop/QSettingsUserDefaults.h"
#include "platform/x11/X11SoundPlayer.h"
#include "platform/desktop/TesseractTextRecognizer.h"
#include "platform/x11/X11HotKeyBackend.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/desktop/XdgAutostartLoginItem.h"

#include <QGuiApplication>

namespace tessarine {

Platform makeX11Platform()
{
    Platform platform;
    auto pasteboard = std::make_unique<X11Pasteboard>(*QGuiApplication::clipboard());
    // Owned by the platform beside it, and declared before it: gone after it.
    platform.keys = std::make_unique<X11KeySynthesizer>(pasteboard.get());
    platform.pasteboard = std::move(pasteboard);
    platform.workspace = std::make_unique<X11Workspace>();
    platform.clock = std::make_unique<SystemClock>();
    platform.sounds = std::make_unique<X11SoundPlayer>();
    platform.appIcons = std::make_unique<DesktopApplicationIconProvider>();
    platform.applications = std::make_unique<DesktopApplicationCatalog>();
    platform.hotKeys = std::make_unique<X11HotKeyBackend>();
    platform.loginItem = std::make_unique<XdgAutostartLoginItem>();
    platform.textRecognizer = std::make_unique<TesseractTextRecognizer>();
    // The change count is written on every clipboard change and never read back: it reaches the
    // file with the next settings change or at the end, not once per copy.
    platform.userDefaults = std::make_unique<QSettingsUserDefaults>(QStringList{ClipboardMonitor::changeCountKey});
    platform.notifier = std::make_unique<DBusDesktopNotifier>();
    return platform;
}

}  // namespace tessarine
