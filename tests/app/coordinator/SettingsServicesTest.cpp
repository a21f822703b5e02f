#include "AppStoreFixture.h"

#include "app/coordinator/SettingsServices.h"

#include "core/models/KeyCodes.h"

namespace tessarine {
namespace {

class SettingsServicesTest : public AppStoreTest {
protected:
    SettingsServices& services() { return store().settingsServices(); }
    int grabbed() { return int(m_fake.hotKeys().registrations().size()); }
    bool holds(const HotKeyCombo& combo)
    {
        for (const HotKeyCombo& registered : m_fake.hotKeys().registrations()) {
            if (registered == combo)
                return true;
        }
        return false;
    }
};

TEST_F(SettingsServicesTest, SuspendingReleasesBothHotKeysUntilTheLastResume)
{
    store();
    ASSERT_EQ(grabbed(), 2);
    services().suspendGlobalHotKeys();
    services().suspendGlobalHotKeys();
    EXPECT_EQ(grabbed(), 0);
    EXPECT_TRUE(services().areGlobalHotKeysSuspended());
    services().resumeGlobalHotKeys();
    EXPECT_EQ(grabbed(), 0) << "another hold is still open";
    services().resumeGlobalHotKeys();
    EXPECT_FALSE(services().areGlobalHotKeysSuspended());
    EXPECT_TRUE(holds(HotKeyCombo::defaultTogglePanel));
    EXPECT_TRUE(holds(HotKeyCombo::defaultToggleStack));
    // An unmatched resume changes nothing.
    services().resumeGlobalHotKeys();
    EXPECT_EQ(grabbed(), 2);
}

TEST_F(SettingsServicesTest, ANewCombinationWhileSuspendedIsGrabbedOnResume)
{
    services().suspendGlobalHotKeys();
    AppSettings settings = store().settings();
    settings.togglePanelHotKey = HotKeyCombo{KeyCode::ansiK, 768};
    store().setSettings(settings);
    EXPECT_EQ(grabbed(), 0) << "the settings change must not grab while suspended";
    services().resumeGlobalHotKeys();
    EXPECT_TRUE(holds(HotKeyCombo{KeyCode::ansiK, 768}));
    EXPECT_FALSE(holds(HotKeyCombo::defaultTogglePanel));
    EXPECT_TRUE(m_fake.hotKeys().simulatePress(HotKeyCombo{KeyCode::ansiK, 768}));
}

TEST_F(SettingsServicesTest, NamesPhysicalKeysThroughTheBackend)
{
    m_fake.hotKeys().mapNativeKey(45, KeyCode::ansiK);
    EXPECT_EQ(services().keyCodeForNativeKey(45), KeyCode::ansiK);
    EXPECT_EQ(services().keyCodeForNativeKey(46), std::nullopt);
}

TEST_F(SettingsServicesTest, ListsTheInstalledApplications)
{
    m_fake.applications().install(QStringLiteral("org.example.Zed"), QStringLiteral("Zed"));
    m_fake.applications().install(QStringLiteral("org.example.Atlas"), QStringLiteral("atlas"));
    const QList<InstalledApplication> expected{{QStringLiteral("org.example.Atlas"), QStringLiteral("atlas")},
                                               {QStringLiteral("org.example.Zed"), QStringLiteral("Zed")}};
    EXPECT_EQ(services().installedApplications(), expected);
}

TEST_F(SettingsServicesTest, SwitchesTheLoginItem)
{
    EXPECT_FALSE(services().isLaunchAtLoginEnabled());
    EXPECT_TRUE(services().setLaunchAtLoginEnabled(true));
    EXPECT_TRUE(services().isLaunchAtLoginEnabled());
    m_fake.loginItem().setRefusesChanges(true);
    EXPECT_FALSE(services().setLaunchAtLoginEnabled(false));
    EXPECT_TRUE(services().isLaunchAtLoginEnabled());
    EXPECT_FALSE(store().settings().toJson().contains("aunch")) << "the login state is never a setting";
}

TEST_F(SettingsServicesTest, PruningNowUsesTheCurrentLimitsAndReloads)
{
    copyText(QStringLiteral("old one"));
    copyText(QStringLiteral("old pinned"));
    store().togglePin(*listed(QStringLiteral("old pinned")));
    ASSERT_TRUE(settle());
    m_fake.clock().advance(40 * 24 * 3600);
    copyText(QStringLiteral("recent"));
    ASSERT_EQ(store().storageStats().totalItems, 3);

    AppSettings settings = store().settings();
    settings.retentionDays = 30;
    store().setSettings(settings);
    ASSERT_EQ(store().items().size(), 3) << "changing the limit prunes nothing by itself";

    services().pruneHistoryNow();
    ASSERT_TRUE(settle());
    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("recent"), QStringLiteral("old pinned")}));
    EXPECT_EQ(store().storageStats().totalItems, 2);
    EXPECT_EQ(store().storageStats().pinnedItems, 1);
}

}  // namespace
}  // namespace tessarine
