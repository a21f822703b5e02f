#pragma once

#include "platform/ApplicationIconProvider.h"
#include "platform/Clock.h"
#include "platform/HotKeyBackend.h"
#include "platform/KeySynthesizer.h"
#include "platform/LoginItem.h"
#include "platform/Pasteboard.h"
#include "platform/SoundPlayer.h"
#include "platform/TextRecognizer.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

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
    std::unique_ptr<KeySynthesizer> keys;
    std::unique_ptr<HotKeyBackend> hotKeys;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<TextRecognizer> textRecognizer;
    std::unique_ptr<UserDefaults> userDefaults;
};

}  // namespace tessarine
