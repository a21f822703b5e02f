#include "app/coordinator/AppStoreFixture.h"

#include "support/WaitFor.h"

namespace tessarine {
namespace {

// At rest nothing may wake the program: no clipboard poll where changes are announced, and
// no status tick unless a timed pause counts down or a panel is shown.
class AppStoreAtRest : public AppStoreTest {
protected:
    void SetUp() override
    {
        AppStoreTest::SetUp();
        m_fake.pasteboard().setAnnouncesChanges(true);
    }
};

TEST_F(AppStoreAtRest, NoTimerRunsAfterStart)
{
    attachWindows();
    EXPECT_TRUE(store().monitor().isRunning());
    EXPECT_FALSE(store().monitor().isPolling());
    EXPECT_FALSE(store().isStatusTimerRunning());
}

TEST_F(AppStoreAtRest, AnnouncedCopiesAreStoredWithoutPolling)
{
    store();
    m_fake.clock().advance(1);
    m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, QByteArrayLiteral("announced copy")}}});
    ASSERT_TRUE(waitFor([&] { return !store().items().isEmpty(); }));
    EXPECT_EQ(store().items().first().textPreview, QStringLiteral("announced copy"));
    EXPECT_FALSE(store().monitor().isPolling());
}

TEST_F(AppStoreAtRest, TheStatusTimerRunsOnlyWhileATimedPauseCountsDown)
{
    store().pauseCapture(std::nullopt);
    EXPECT_FALSE(store().isStatusTimerRunning()) << "a manual pause shows a fixed text";
    store().pauseCapture(15);
    EXPECT_TRUE(store().isStatusTimerRunning());

    m_fake.clock().advance(15 * 60);
    // The next tick finds the pause over, clears the banner and stops the timer.
    ASSERT_TRUE(waitFor([&] { return !store().isStatusTimerRunning(); }, AppStore::statusIntervalMs * 3));
    EXPECT_FALSE(store().isPaused());
    EXPECT_EQ(store().pauseStatusText(), std::nullopt);

    store().pauseCapture(60);
    EXPECT_TRUE(store().isStatusTimerRunning());
    store().resumeCapture();
    EXPECT_FALSE(store().isStatusTimerRunning());
}

TEST_F(AppStoreAtRest, TheStatusTimerRunsWhileAPanelIsShown)
{
    attachWindows();
    store().toggleMainPanel();
    ASSERT_TRUE(m_panel.isVisible());
    EXPECT_TRUE(store().isStatusTimerRunning());

    store().toggleMainPanel();
    ASSERT_FALSE(m_panel.isVisible());
    ASSERT_TRUE(waitFor([&] { return !store().isStatusTimerRunning(); }, AppStore::statusIntervalMs * 3));

    store().togglePasteStackMode();
    ASSERT_TRUE(m_stackPanel.isVisible());
    EXPECT_TRUE(store().isStatusTimerRunning());
}

// On X11 the trust cannot change while the program runs: it is read when the panel opens, and
// a shown panel is left asleep.
TEST_F(AppStoreAtRest, AShownPanelRunsNoStatusTimerWhereTheTrustCannotChange)
{
    m_fake.keys().setTrustFixed(true);
    attachWindows();
    m_fake.keys().setTrusted(false);
    store().toggleMainPanel();
    ASSERT_TRUE(m_panel.isVisible());
    EXPECT_FALSE(store().isAccessibilityGranted()) << "read as the panel opens";
    EXPECT_FALSE(store().isStatusTimerRunning());
    store().togglePasteStackMode();
    ASSERT_TRUE(m_stackPanel.isVisible());
    EXPECT_FALSE(store().isStatusTimerRunning());

    // A timed pause still counts down in the banner.
    store().pauseCapture(15);
    EXPECT_TRUE(store().isStatusTimerRunning());
    store().resumeCapture();
    EXPECT_FALSE(store().isStatusTimerRunning());
}

}  // namespace
}  // namespace tessarine
