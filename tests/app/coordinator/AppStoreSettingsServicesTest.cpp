#include "AppStoreFixture.h"

#include "core/models/KeyCodes.h"

namespace tessarine {
namespace {

class AppStoreSettingsServices : public AppStoreTest {
protected:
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

TEST_F(AppStoreSettingsServices, SuspendingReleasesBothHotKeysUntilTheLastResume)
{
    store();
    ASSERT_EQ(grabbed(), 2);
    store().suspendGlobalHotKeys();
    store().suspendGlobalHotKeys();
    EXPECT_EQ(grabbed(), 0);
    EXPECT_TRUE(store().areGlobalHotKeysSuspended());
    store().resumeGlobalHotKeys();
    EXPECT_EQ(grabbed(), 0) << "another hold is still open";
    store().resumeGlobalHotKeys();
    EXPECT_FALSE(store().areGlobalHotKeysSuspended());
    EXPECT_TRUE(holds(HotKeyCombo::defaultTogglePanel));
    EXPECT_TRUE(holds(HotKeyCombo::defaultToggleStack));
    // An unmatched resume changes nothing.
    store().resumeGlobalHotKeys();
    EXPECT_EQ(grabbed(), 2);
}

TEST_F(AppStoreSettingsServices, ANewCombinationWhileSuspendedIsGrabbedOnResume)
{
    store().suspendGlobalHotKeys();
    AppSettings settings = store().settings();
    settings.togglePanelHotKey = HotKeyCombo{KeyCode::ansiK, 768};
    store().setSettings(settings);
    EXPECT_EQ(grabbed(), 0) << "the settings change must not grab while suspended";
    store().resumeGlobalHotKeys();
    EXPECT_TRUE(holds(HotKeyCombo{KeyCode::ansiK, 768}));
    EXPECT_FALSE(holds(HotKeyCombo::defaultTogglePanel));
    EXPECT_TRUE(m_fake.hotKeys().simulatePress(HotKeyCombo{KeyCode::ansiK, 768}));
}

TEST_F(AppStoreSettingsServices, NamesPhysicalKeysThroughTheBackend)
{
    m_fake.hotKeys().mapNativeKey(45, KeyCode::ansiK);
    EXPECT_EQ(store().keyCodeForNativeKey(45), KeyCode::ansiK);
    EXPECT_EQ(store().keyCodeForNativeKey(46), std::nullopt);
}

TEST_F(AppStoreSettingsServices, ListsTheInstalledApplications)
{
    m_fake.applications().install(QStringLiteral("org.example.Zed"), QStringLiteral("Zed"));
    m_fake.applications().install(QStringLiteral("org.example.Atlas"), QStringLiteral("atlas"));
    const QList<InstalledApplication> expected{{QStringLiteral("org.example.Atlas"), QStringLiteral("atlas")},
                                               {QStringLiteral("org.example.Zed"), QStringLiteral("Zed")}};
    EXPECT_EQ(store().installedApplications(), expected);
}

TEST_F(AppStoreSettingsServices, SwitchesTheLoginItem)
{
    EXPECT_FALSE(store().isLaunchAtLoginEnabled());
    EXPECT_TRUE(store().setLaunchAtLoginEnabled(true));
    EXPECT_TRUE(store().isLaunchAtLoginEnabled());
    m_fake.loginItem().setRefusesChanges(true);
    EXPECT_FALSE(store().setLaunchAtLoginEnabled(false));
    EXPECT_TRUE(store().isLaunchAtLoginEnabled());
    EXPECT_FALSE(store().settings().toJson().contains("aunch")) << "the login state is never a setting";
}

TEST_F(AppStoreSettingsServices, PruningNowUsesTheCurrentLimitsAndReloads)
{
    copyText(QStringLiteral("old one"));
    copyText(QStringLiteral("old pinned"));
    store().togglePin(*listed(QStringLiteral("old pinned")));
    m_fake.clock().advance(40 * 24 * 3600);
    copyText(QStringLiteral("recent"));
    ASSERT_EQ(store().storageStats().totalItems, 3);

    AppSettings settings = store().settings();
    settings.retentionDays = 30;
    store().setSettings(settings);
    ASSERT_EQ(store().items().size(), 3) << "changing the limit prunes nothing by itself";

    store().pruneHistoryNow();
    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("recent"), QStringLiteral("old pinned")}));
    EXPECT_EQ(store().storageStats().totalItems, 2);
    EXPECT_EQ(store().storageStats().pinnedItems, 1);
}

}  // namespace
}  // namespace tessarine
