#pragma once

#include "core/platform/ApplicationCatalog.h"
#include "core/platform/ApplicationIconProvider.h"
#include "core/platform/Clock.h"
#include "core/platform/DesktopNotifier.h"
#include "core/platform/HotKeyBackend.h"
#include "core/platform/KeySynthesizer.h"
#include "core/platform/LoginItem.h"
#include "core/platform/Pasteboard.h"
#include "core/platform/SoundPlayer.h"
#include "core/platform/TextRecognizer.h"
#include "core/platform/UserDefaults.h"
#include "core/platform/Workspace.h"

#include <memory>

namespace tessarine {

// Every desktop service the core and the app use, built once by main (X11)
// or by a test fixture (fake) and passed down by reference.
struct Platform {
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<SoundPlayer> sounds;
    std::unique_ptr<ApplicationIconProvider> appIcons;
    std::unique_ptr<ApplicationCatalog> applications;
    std::unique_ptr<KeySynthesizer> keys;
    std::unique_ptr<HotKeyBackend> hotKeys;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<TextRecognizer> textRecognizer;
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<DesktopNotifier> notifier;
};

}  // namespace tessarine
