#include "platform/fake/FakePlatform.h"

namespace tessarine {

FakePlatform::FakePlatform()
{
    auto pasteboard = std::make_unique<FakePasteboard>();
    m_pasteboard = pasteboard.get();
    m_platform.pasteboard = std::move(pasteboard);
    auto workspace = std::make_unique<FakeWorkspace>();
    m_workspace = workspace.get();
    m_platform.workspace = std::move(workspace);
    auto clock = std::make_unique<FakeClock>();
    m_clock = clock.get();
    m_platform.clock = std::move(clock);
    auto sounds = std::make_unique<FakeSoundPlayer>();
    m_sounds = sounds.get();
    m_platform.sounds = std::move(sounds);
    auto appIcons = std::make_unique<FakeApplicationIconProvider>();
    m_appIcons = appIcons.get();
    m_platform.appIcons = std::move(appIcons);
    auto applications = std::make_unique<FakeApplicationCatalog>();
    m_applications = applications.get();
    m_platform.applications = std::move(applications);
    auto userDefaults = std::make_unique<InMemoryUserDefaults>();
    m_userDefaults = userDefaults.get();
    m_platform.userDefaults = std::move(userDefaults);
    auto notifier = std::make_unique<FakeDesktopNotifier>();
    m_notifier = notifier.get();
    m_platform.notifier = std::move(notifier);
    auto keys = std::make_unique<FakeKeySynthesizer>();
    m_keys = keys.get();
    // Keys reach the front window once it holds the focus, as on a desktop.
    keys->setFocusProvider([workspace = m_workspace] { return workspace->focusedWindow(); });
    m_platform.keys = std::move(keys);
    auto hotKeys = std::make_unique<FakeHotKeyBackend>();
    m_hotKeys = hotKeys.get();
    m_platform.hotKeys = std::move(hotKeys);
    auto loginItem = std::make_unique<FakeLoginItem>();
    m_loginItem = loginItem.get();
    m_platform.loginItem = std::move(loginItem);
    auto textRecognizer = std::make_unique<FakeTextRecognizer>();
    m_textRecognizer = textRecognizer.get();
    m_platform.textRecognizer = std::move(textRecognizer);
}

}  // namespace tessarine
