#pragma once

#include "core/platform/Platform.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "platform/fake/FakeApplicationIconProvider.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeDesktopNotifier.h"
#include "platform/fake/FakeHotKeyBackend.h"
#include "platform/fake/FakeKeySynthesizer.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeSoundPlayer.h"
#include "platform/fake/FakeTextRecognizer.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/fake/InMemoryUserDefaults.h"

namespace tessarine {

/// In-memory backend with test controls; owns the fakes and hands out a Platform view.
class FakePlatform final {
public:
    FakePlatform();

    /// The view the code under test takes by reference.
    Platform& platform() { return m_platform; }

    FakePasteboard& pasteboard() { return *m_pasteboard; }
    FakeWorkspace& workspace() { return *m_workspace; }
    FakeClock& clock() { return *m_clock; }
    FakeSoundPlayer& sounds() { return *m_sounds; }
    FakeApplicationIconProvider& appIcons() { return *m_appIcons; }
    FakeApplicationCatalog& applications() { return *m_applications; }
    InMemoryUserDefaults& userDefaults() { return *m_userDefaults; }
    FakeKeySynthesizer& keys() { return *m_keys; }
    FakeHotKeyBackend& hotKeys() { return *m_hotKeys; }
    FakeLoginItem& loginItem() { return *m_loginItem; }
    FakeTextRecognizer& textRecognizer() { return *m_textRecognizer; }
    FakeDesktopNotifier& notifier() { return *m_notifier; }

private:
    Platform m_platform;
    FakePasteboard* m_pasteboard = nullptr;
    FakeWorkspace* m_workspace = nullptr;
    FakeClock* m_clock = nullptr;
    FakeSoundPlayer* m_sounds = nullptr;
    FakeApplicationIconProvider* m_appIcons = nullptr;
    FakeApplicationCatalog* m_applications = nullptr;
    InMemoryUserDefaults* m_userDefaults = nullptr;
    FakeKeySynthesizer* m_keys = nullptr;
    FakeHotKeyBackend* m_hotKeys = nullptr;
    FakeLoginItem* m_loginItem = nullptr;
    FakeTextRecognizer* m_textRecognizer = nullptr;
    FakeDesktopNotifier* m_notifier = nullptr;
};

}  // namespace tessarine
