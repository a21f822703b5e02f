#include "core/capture/ClipboardMonitor.h"
#include "core/capture/MonitorFixture.h"
#include "core/storage/BlobStore.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/InMemoryUserDefaults.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

const QString kSelfBundleID = u"com.tessarine.app"_s;
const RunningApplication kEditor{u"org.gnome.TextEditor"_s, u"Text Editor"_s, 501, 0x600001};

PasteboardRepresentations textItem(const QByteArray& text)
{
    return {{PasteboardType::utf8PlainText, text}};
}

class Monitor : public ::testing::Test, protected tessarine::testing::MonitorFixture {
protected:
    Monitor()
    {
        m_fake.workspace().setFrontApplication(kEditor);
        m_monitor = makeMonitor();
    }

    std::unique_ptr<ClipboardMonitor> makeMonitor()
    {
        auto monitor = MonitorFixture::makeMonitor();
        monitor->onPermissionStatusChanged = [this](PasteboardPermissionStatus status) { m_statuses.append(status); };
        return monitor;
    }

    // A copy as the monitor sees it: the poll notices the change, the debounce fires.
    void copyAndSettle(const QList<PasteboardRepresentations>& items)
    {
        m_fake.pasteboard().simulateCopy(items);
        m_monitor->pollStep();
        if (m_monitor->isCapturePending())
            m_monitor->capturePass();
    }

    QStringList capturedPreviews() const
    {
        QStringList previews;
        for (const auto& package : m_captured)
            previews.append(package.record.textPreview);
        return previews;
    }

    QList<PasteboardPermissionStatus> m_statuses;
};

TEST_F(Monitor, CapturesACopyAndReportsAccessGranted)
{
    copyAndSettle({textItem("first copy")});
    EXPECT_EQ(capturedPreviews(), QStringList{u"first copy"_s});
    EXPECT_EQ(m_statuses, QList{PasteboardPermissionStatus::granted});
    EXPECT_EQ(m_captured.first().record.sourceBundleID, kEditor.bundleID);
}

TEST_F(Monitor, ACaptureThatRunsOutOfMemoryIsDroppedAndLoggedAndTheNextOneIsTaken)
{
    LogCapture log;
    m_monitor->onPackageCaptured = [](const ExtractedClipboardPackage&) { throw std::bad_alloc(); };
    EXPECT_NO_THROW(copyAndSettle({textItem("too large")}));
    EXPECT_TRUE(log.contains(u"tessarine.capture"_s, {u"out of memory"_s}));
    for (const LogCapture::Entry& entry : log.entries())
        EXPECT_FALSE(entry.message.contains(u"too large"_s)) << "no content in the log";

    m_monitor->onPackageCaptured = [this](const ExtractedClipboardPackage& package) { m_captured.append(package); };
    copyAndSettle({textItem("next copy")});
    EXPECT_EQ(capturedPreviews(), QStringList{u"next copy"_s});
}

TEST_F(Monitor, AFaultDuringACaptureIsNotSwallowed)
{
    m_monitor->onPackageCaptured = [](const ExtractedClipboardPackage&) { throw std::logic_error("fault"); };
    m_fake.pasteboard().simulateCopy({textItem("copy")});
    m_monitor->pollStep();
    EXPECT_THROW(m_monitor->capturePass(), std::logic_error);
}

TEST_F(Monitor, DoesNotCaptureWhatTheClipboardHeldAtStart)
{
    m_fake.pasteboard().simulateCopy({textItem("before start")});
    m_monitor->start();
    m_monitor->pollStep();
    EXPECT_FALSE(m_monitor->isCapturePending());
    EXPECT_TRUE(m_captured.isEmpty());
}

TEST_F(Monitor, DoesNothingWhenTheCountIsUnchanged)
{
    m_monitor->pollStep();
    EXPECT_FALSE(m_monitor->isCapturePending());
    EXPECT_TRUE(m_statuses.isEmpty());
}

TEST_F(Monitor, WritesTheChangeCountAtConstructionOnlyWhenAbsent)
{
    EXPECT_EQ(m_defaults.integer(ClipboardMonitor::changeCountKey), 0);
    m_defaults.setInteger(ClipboardMonitor::changeCountKey, 99);
    m_fake.pasteboard().simulateCopy({textItem("x")});
    const int writesBefore = m_defaults.writeCount(ClipboardMonitor::changeCountKey);
    auto second = makeMonitor();
    EXPECT_EQ(m_defaults.integer(ClipboardMonitor::changeCountKey), 99);
    EXPECT_EQ(m_defaults.writeCount(ClipboardMonitor::changeCountKey), writesBefore);
}

TEST_F(Monitor, WritesEveryChangeSeenToTheDefaultsAlsoWhilePaused)
{
    m_monitor->pauseIndefinitely();
    copyAndSettle({textItem("one")});
    EXPECT_EQ(m_defaults.integer(ClipboardMonitor::changeCountKey), m_fake.pasteboard().changeCount());
    copyAndSettle({textItem("two")});
    EXPECT_EQ(m_defaults.integer(ClipboardMonitor::changeCountKey), 2);
}

// --- pauses --------------------------------------------------------------------------------

TEST_F(Monitor, SkipsCopiesMadeWhilePausedEvenAfterResume)
{
    m_monitor->pauseIndefinitely();
    copyAndSettle({textItem("during pause")});
    m_monitor->resume();
    m_monitor->pollStep();
    EXPECT_FALSE(m_monitor->isCapturePending());
    EXPECT_TRUE(m_captured.isEmpty());
    EXPECT_TRUE(m_statuses.isEmpty());
    copyAndSettle({textItem("after resume")});
    EXPECT_EQ(capturedPreviews(), QStringList{u"after resume"_s});
}

TEST_F(Monitor, ResumeForgetsAChangeMadeDuringThePauseButNotYetPolled)
{
    m_monitor->pauseIndefinitely();
    m_fake.pasteboard().simulateCopy({textItem("unpolled")});
    m_monitor->resume();
    m_monitor->pollStep();
    EXPECT_FALSE(m_monitor->isCapturePending());
}

TEST_F(Monitor, TimedPauseEndsByItself)
{
    m_monitor->pauseForMinutes(15);
    EXPECT_TRUE(m_monitor->isCurrentlyPaused());
    copyAndSettle({textItem("inside")});
    EXPECT_TRUE(m_captured.isEmpty());

    m_fake.clock().advance(15 * 60);
    copyAndSettle({textItem("after fifteen minutes")});
    EXPECT_EQ(capturedPreviews(), QStringList{u"after fifteen minutes"_s});
    EXPECT_FALSE(m_monitor->pausedUntilDate().has_value());
}

TEST_F(Monitor, PauseKindsReplaceEachOther)
{
    m_monitor->pauseForMinutes(60);
    m_monitor->pauseIndefinitely();
    EXPECT_TRUE(m_monitor->isManuallyPaused());
    EXPECT_FALSE(m_monitor->pausedUntilDate().has_value());
    m_monitor->pauseForMinutes(15);
    EXPECT_FALSE(m_monitor->isManuallyPaused());
    EXPECT_EQ(m_monitor->pausedUntilDate(), m_fake.clock().now().addSecs(15 * 60));
}

TEST_F(Monitor, APendingPassStopsWhenAPauseBeganMeanwhile)
{
    m_fake.pasteboard().simulateCopy({textItem("pending")});
    m_monitor->pollStep();
    ASSERT_TRUE(m_monitor->isCapturePending());
    m_monitor->pauseIndefinitely();
    m_monitor->capturePass();
    EXPECT_TRUE(m_captured.isEmpty());
    EXPECT_TRUE(m_statuses.isEmpty());
}

// --- access --------------------------------------------------------------------------------

struct AccessCase {
    const char* name;
    PasteboardAccessBehavior behavior;
    PasteboardPermissionStatus status;
    bool captures;
    friend void PrintTo(const AccessCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class MonitorAccess : public Monitor, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(MonitorAccess, ReportsTheStatusOnEveryPassAndStopsWhenDenied)
{
    m_fake.pasteboard().setAccessBehavior(GetParam().behavior);
    copyAndSettle({textItem("one")});
    copyAndSettle({textItem("two")});
    EXPECT_EQ(m_statuses, (QList{GetParam().status, GetParam().status}));
    EXPECT_EQ(m_captured.size(), GetParam().captures ? 2 : 0);
}

const AccessCase kAccessCases[] = {
    {"Default", PasteboardAccessBehavior::defaultBehavior, PasteboardPermissionStatus::granted, true},
    {"Ask", PasteboardAccessBehavior::ask, PasteboardPermissionStatus::askEveryTime, true},
    {"AlwaysAllow", PasteboardAccessBehavior::alwaysAllow, PasteboardPermissionStatus::granted, true},
    {"AlwaysDeny", PasteboardAccessBehavior::alwaysDeny, PasteboardPermissionStatus::denied, false},
};

INSTANTIATE_TEST_SUITE_P(Table, MonitorAccess, ::testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Monitor, DeniedAccessReadsNothingFromTheClipboard)
{
    m_fake.pasteboard().setAccessBehavior(PasteboardAccessBehavior::alwaysDeny);
    m_fake.pasteboard().simulateCopy({textItem("private")});
    const int readsBefore = m_fake.pasteboard().dataReads();
    m_monitor->pollStep();
    m_monitor->capturePass();
    EXPECT_EQ(m_fake.pasteboard().dataReads(), readsBefore);
}

// --- source, exclusion and markers ---------------------------------------------------------

TEST_F(Monitor, IgnoresItsOwnWrite)
{
    copyAndSettle({{{PasteboardType::utf8PlainText, "pasted back"}, {PasteboardType::source, kSelfBundleID.toUtf8()}}});
    EXPECT_TRUE(m_captured.isEmpty());
    EXPECT_EQ(m_statuses.size(), 1);
}

TEST_F(Monitor, CapturesContentMarkedByAnotherApplication)
{
    copyAndSettle({{{PasteboardType::utf8PlainText, "from elsewhere"}, {PasteboardType::source, "org.example.other"}}});
    EXPECT_EQ(capturedPreviews(), QStringList{u"from elsewhere"_s});
}

TEST_F(Monitor, AnExcludedWindowClassMatchesWhateverItsCase)
{
    m_settings.excludedBundleIDs = {kEditor.bundleID.toUpper()};
    copyAndSettle({textItem("excluded")});
    EXPECT_TRUE(m_captured.isEmpty());
}

TEST_F(Monitor, SkipsCopiesWhileAnExcludedApplicationIsInFront)
{
    m_settings.excludedBundleIDs = {kEditor.bundleID};
    copyAndSettle({textItem("excluded")});
    EXPECT_TRUE(m_captured.isEmpty());
    m_fake.workspace().setFrontApplication(std::nullopt);
    copyAndSettle({textItem("no front app")});
    EXPECT_EQ(capturedPreviews(), QStringList{u"no front app"_s});
}

// The application in front quits while the panel is shown; a copy made then (by a tool,
// or another program's selection) comes from no application, and is not dropped for the
// excluded one that has gone.
TEST_F(Monitor, ACopyAfterTheApplicationInFrontQuitIsCreditedToNoneAndKept)
{
    m_settings.excludedBundleIDs = {kEditor.bundleID};
    const RunningApplication panel{kSelfBundleID, u"Tessarine"_s, 4242, 0x900001};
    m_fake.workspace().setFrontApplication(panel);
    copyAndSettle({textItem("while the editor is behind the panel")});
    EXPECT_TRUE(m_captured.isEmpty()) << "the excluded editor is still running";

    m_fake.workspace().terminate(kEditor);
    copyAndSettle({textItem("after the editor quit")});
    ASSERT_EQ(capturedPreviews(), QStringList{u"after the editor quit"_s});
    EXPECT_EQ(m_captured.first().record.sourceBundleID, std::nullopt);
    EXPECT_EQ(m_captured.first().record.sourceAppName, std::nullopt);
}

struct MarkerCase {
    const char* name;
    QString marker;
    bool autoCollectCredentials;
    bool skipDetectedSecrets;
    bool ignoreRemote;
    bool captured;
    friend void PrintTo(const MarkerCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.marker); }
};

class MonitorMarkers : public Monitor, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MonitorMarkers, AppliesTheMarkerRules)
{
    const MarkerCase& c = GetParam();
    m_settings.autoCollectCredentials = c.autoCollectCredentials;
    m_settings.skipDetectedSecrets = c.skipDetectedSecrets;
    m_settings.ignoreRemoteUniversalClipboard = c.ignoreRemote;
    copyAndSettle({{{PasteboardType::utf8PlainText, "marked content"}}, {{c.marker, "1"}}});
    EXPECT_EQ(m_captured.size(), c.captured ? 1 : 0);
}

const MarkerCase kMarkerCases[] = {
    {"TransientNever", u"org.nspasteboard.TransientType"_s, true, false, false, false},
    {"AutoGeneratedNever", u"org.nspasteboard.AutoGeneratedType"_s, true, false, false, false},
    {"ConcealedCollected", u"org.nspasteboard.ConcealedType"_s, true, false, false, true},
    {"ConcealedWithoutCollection", u"org.nspasteboard.ConcealedType"_s, false, false, false, false},
    {"ConcealedWhileSkippingSecrets", u"org.nspasteboard.ConcealedType"_s, true, true, false, false},
    {"ConfidentialWithoutCollection", u"org.nspasteboard.ConfidentialType"_s, false, false, false, false},
    {"OnePasswordCollected", u"com.agilebits.onepassword"_s, true, false, false, true},
    {"RemoteKept", u"com.apple.is-remote-clipboard"_s, true, false, false, true},
    {"RemoteIgnored", u"com.apple.is-remote-clipboard"_s, true, false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, MonitorMarkers, ::testing::ValuesIn(kMarkerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Monitor, FilesAConcealedTextAsACredential)
{
    copyAndSettle({{{PasteboardType::utf8PlainText, "pa55word!"}, {PasteboardType::concealed, "secret"}}});
    ASSERT_EQ(m_captured.size(), 1);
    EXPECT_TRUE(m_captured.first().record.isSensitive);
    EXPECT_EQ(m_captured.first().record.pinboardID, PinboardRecord::credentialsPinboardID);
}

TEST_F(Monitor, DropsADetectedSecretWhenSecretsAreSkipped)
{
    const QByteArray key = "-----BEGIN RSA PRIVATE KEY-----\nMIIEowIBAAKCAQEA7\n-----END RSA PRIVATE KEY-----";
    m_settings.skipDetectedSecrets = true;
    copyAndSettle({textItem(key)});
    EXPECT_TRUE(m_captured.isEmpty());
    m_settings.skipDetectedSecrets = false;
    copyAndSettle({textItem(key + "\n")});
    ASSERT_EQ(m_captured.size(), 1);
    EXPECT_TRUE(m_captured.first().record.isSensitive);
}

TEST_F(Monitor, RecordsNothingForAnEmptyClipboard)
{
    copyAndSettle({});
    EXPECT_TRUE(m_captured.isEmpty());
    EXPECT_EQ(m_statuses.size(), 1);
}

// A change that carries nothing but markers is no item; the pass still ran and the next
// copy is recorded.
struct MarkersAloneCase {
    const char* name;
    PasteboardRepresentations item;
    friend void PrintTo(const MarkersAloneCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class MonitorMarkersAlone : public Monitor, public ::testing::WithParamInterface<MarkersAloneCase> {};

TEST_P(MonitorMarkersAlone, AreNoItem)
{
    copyAndSettle({GetParam().item});
    EXPECT_TRUE(m_captured.isEmpty());
    EXPECT_EQ(m_statuses.size(), 1);
    copyAndSettle({textItem("next")});
    EXPECT_EQ(capturedPreviews(), QStringList{u"next"_s});
}

const MarkersAloneCase kMarkersAlone[] = {
    {"PasswordManagerClearing", {{PasteboardType::utf8PlainText, ""}, {PasteboardType::concealed, "secret"}}},
    {"ConcealedAlone", {{PasteboardType::concealed, "secret"}}},
    {"AnotherApplicationsSourceAlone",
     {{PasteboardType::source, "org.example.other"}, {PasteboardType::utf8PlainText, ""}}},
    {"RemoteMarkerAlone", {{u"com.apple.is-remote-clipboard"_s, "1"}}},
    {"OnePasswordMarkerAndEmptyText", {{u"com.agilebits.onepassword"_s, "1"}, {PasteboardType::utf8PlainText, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Table, MonitorMarkersAlone, ::testing::ValuesIn(kMarkersAlone),
                         [](const auto& info) { return std::string(info.param.name); });

// --- contents that come later ----------------------------------------------------------------

TEST_F(Monitor, APassFinishesOnceTheContentsAreReady)
{
    m_fake.pasteboard().setDefersLoads(true);
    copyAndSettle({textItem("handed over later")});
    EXPECT_EQ(m_statuses.size(), 1);
    EXPECT_TRUE(m_captured.isEmpty());
    ASSERT_TRUE(m_fake.pasteboard().finishLoad());
    EXPECT_EQ(capturedPreviews(), QStringList{u"handed over later"_s});
}

TEST_F(Monitor, ANewerPassReplacesOneStillWaitingForItsContents)
{
    m_fake.pasteboard().setDefersLoads(true);
    copyAndSettle({textItem("first")});
    copyAndSettle({textItem("second")});
    ASSERT_TRUE(m_fake.pasteboard().finishLoad());
    EXPECT_FALSE(m_fake.pasteboard().finishLoad());
    EXPECT_EQ(capturedPreviews(), QStringList{u"second"_s});
}

TEST_F(Monitor, StopDropsAPassWaitingForItsContents)
{
    m_fake.pasteboard().setDefersLoads(true);
    copyAndSettle({textItem("stopped meanwhile")});
    m_monitor->stop();
    ASSERT_TRUE(m_fake.pasteboard().finishLoad());
    EXPECT_TRUE(m_captured.isEmpty());
}

TEST_F(Monitor, AMonitorGoneWhileItsContentsAreReadDoesNothing)
{
    m_fake.pasteboard().setDefersLoads(true);
    copyAndSettle({textItem("monitor gone")});
    m_monitor.reset();
    ASSERT_TRUE(m_fake.pasteboard().finishLoad());
    EXPECT_TRUE(m_captured.isEmpty());
}

// What waits for a copy being read: a paste, which would otherwise take the clipboard from it.
TEST_F(Monitor, WorkAfterTheContentsAreReadWaitsForAPassStillReading)
{
    struct Case {
        const char* name;
        std::function<void()> end;  // ends the read, or the wait for it
        bool copyKept;
    };
    const Case cases[] = {
        {"read", [&] { ASSERT_TRUE(m_fake.pasteboard().finishLoad()); }, true},
        {"stopped", [&] { m_monitor->stop(); }, false},
        {"slow owner", [&] { spinEventLoop(m_monitor->readWaitLimitMs + 50); }, false},
    };
    m_fake.pasteboard().setDefersLoads(true);
    m_monitor->readWaitLimitMs = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_captured.clear();
        m_monitor->start();
        copyAndSettle({textItem(c.name)});
        ASSERT_TRUE(m_monitor->isReadingContents());

        QStringList ran;
        m_monitor->afterContentsRead([&] { ran << u"first"_s; });
        m_monitor->afterContentsRead([&] { ran << u"second"_s; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.isEmpty());

        c.end();
        ASSERT_TRUE(waitFor([&] { return ran.size() == 2; }));
        EXPECT_EQ(ran, (QStringList{u"first"_s, u"second"_s}));
        EXPECT_EQ(capturedPreviews(), c.copyKept ? QStringList{QString::fromUtf8(c.name)} : QStringList{});
        // The slow owner hands its copy over late; the next case starts clean.
        m_fake.pasteboard().finishLoad();
    }
}

TEST_F(Monitor, WorkAfterTheContentsAreReadRunsAtOnceWhenNoPassReads)
{
    m_fake.pasteboard().setDefersLoads(true);
    bool ran = false;
    m_monitor->afterContentsRead([&] { ran = true; });
    EXPECT_TRUE(ran);

    m_fake.pasteboard().setDefersLoads(false);
    copyAndSettle({textItem("read at once")});
    EXPECT_FALSE(m_monitor->isReadingContents());
    ran = false;
    m_monitor->afterContentsRead([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(Monitor, DropsContentsAStalledOwnerLeftUnread)
{
    m_fake.pasteboard().simulateCopy({textItem("half")});
    m_fake.pasteboard().setContentsUnreadable(true);
    m_monitor->pollStep();
    m_monitor->capturePass();
    EXPECT_TRUE(m_captured.isEmpty());
}

// --- timers --------------------------------------------------------------------------------

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST_F(Monitor, ABurstOfThreeCopiesGivesOnePassOfTheLast)
{
    m_monitor->start();
    QElapsedTimer clock;
    clock.start();
    auto waitUntilElapsed = [&](qint64 ms) { waitUntil([&] { return clock.elapsed() >= ms; }, 2000); };
    // Copies at about 200, 300 and 400 ms straddle the poll at 250 ms, so the
    // pending pass is pushed back by the later ones.
    const QList<QByteArray> burst{"one", "two", "three"};
    qint64 at = 200;
    for (const QByteArray& text : burst) {
        waitUntilElapsed(at);
        m_fake.pasteboard().simulateCopy({textItem(text)});
        at += 100;
    }
    ASSERT_TRUE(waitUntil([&] { return !m_statuses.isEmpty(); }, 3000));
    // Long enough for a second pass, were one coming.
    waitUntilElapsed(clock.elapsed() + 700);
    EXPECT_EQ(m_statuses.size(), 1);
    EXPECT_EQ(capturedPreviews(), QStringList{u"three"_s});
}

TEST_F(Monitor, StopEndsPollingAndDropsThePendingPass)
{
    m_monitor->start();
    EXPECT_TRUE(m_monitor->isRunning());
    m_fake.pasteboard().simulateCopy({textItem("pending")});
    m_monitor->pollStep();
    ASSERT_TRUE(m_monitor->isCapturePending());
    m_monitor->stop();
    EXPECT_FALSE(m_monitor->isRunning());
    EXPECT_FALSE(m_monitor->isCapturePending());
}

}  // namespace

// --- Where the clipboard announces its changes --------------------------------------------------

class AnnouncingMonitor : public Monitor {
protected:
    AnnouncingMonitor() { m_fake.pasteboard().setAnnouncesChanges(true); }
};

TEST_F(AnnouncingMonitor, ListensInsteadOfPollingAndNeverCapturesTheContentAtStart)
{
    m_fake.pasteboard().simulateCopy({textItem("already there")});
    m_monitor->start();
    EXPECT_TRUE(m_monitor->isRunning());
    EXPECT_FALSE(m_monitor->isPolling());
    // Nothing changes: no pass is ever due, however long the program rests.
    spinEventLoop(400);
    EXPECT_FALSE(m_monitor->isCapturePending());
    EXPECT_TRUE(m_captured.isEmpty());

    m_fake.pasteboard().simulateCopy({textItem("announced")});
    ASSERT_TRUE(waitUntil([&] { return !m_captured.isEmpty(); }, 3000));
    EXPECT_EQ(capturedPreviews(), QStringList{u"announced"_s});
    EXPECT_EQ(m_defaults.integer(ClipboardMonitor::changeCountKey), m_fake.pasteboard().changeCount());
}

TEST_F(AnnouncingMonitor, ABurstGivesOnePassOfTheLastAboutADebounceAfterItsLastChange)
{
    m_monitor->start();
    QElapsedTimer clock;
    clock.start();
    const QList<QByteArray> burst{"one", "two", "three"};
    qint64 lastChange = 0;
    int gapsOfADebounce = 0;
    for (const QByteArray& text : burst) {
        if (lastChange > 0 && clock.elapsed() - lastChange >= ClipboardMonitor::debounceIntervalMs)
            ++gapsOfADebounce;
        m_fake.pasteboard().simulateCopy({textItem(text)});
        // Handled now rather than when the announcement's queued step runs, so that the time
        // each copy restarted the debounce is known; that step then finds nothing new.
        m_monitor->pollStep();
        lastChange = clock.elapsed();
        ASSERT_TRUE(m_monitor->isCapturePending());
        if (text != burst.last())
            spinEventLoop(100);
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_captured.size() == m_statuses.size() && !m_statuses.isEmpty()
                && capturedPreviews().constLast() == u"three"_s;
        },
        3000));
    EXPECT_GE(clock.elapsed() - lastChange, ClipboardMonitor::debounceIntervalMs - 30);
    spinEventLoop(600);
    // A machine that held this thread up for a whole debounce between two copies made two
    // bursts of them; otherwise they are one.
    EXPECT_GE(m_statuses.size(), 1);
    EXPECT_LE(m_statuses.size(), 1 + gapsOfADebounce);
    EXPECT_EQ(capturedPreviews().constLast(), u"three"_s);
}

TEST_F(AnnouncingMonitor, AnnouncedChangesDuringAPauseAreConsumed)
{
    m_monitor->start();
    m_monitor->pauseIndefinitely();
    m_fake.pasteboard().simulateCopy({textItem("while paused")});
    ASSERT_TRUE(waitUntil(
        [&] { return m_defaults.integer(ClipboardMonitor::changeCountKey) == m_fake.pasteboard().changeCount(); },
        2000));
    EXPECT_FALSE(m_monitor->isCapturePending());
    m_monitor->resume();
    spinEventLoop(500);
    EXPECT_TRUE(m_captured.isEmpty());

    m_fake.pasteboard().simulateCopy({textItem("after the pause")});
    ASSERT_TRUE(waitUntil([&] { return !m_captured.isEmpty(); }, 3000));
    EXPECT_EQ(capturedPreviews(), QStringList{u"after the pause"_s});
}

TEST_F(AnnouncingMonitor, StopEndsListeningAndStartListensAgain)
{
    m_monitor->start();
    m_monitor->stop();
    EXPECT_FALSE(m_monitor->isRunning());
    m_fake.pasteboard().simulateCopy({textItem("unwatched")});
    spinEventLoop(500);
    EXPECT_TRUE(m_captured.isEmpty());

    m_monitor->start();
    m_fake.pasteboard().simulateCopy({textItem("watched again")});
    ASSERT_TRUE(waitUntil([&] { return !m_captured.isEmpty(); }, 3000));
    EXPECT_EQ(capturedPreviews(), QStringList{u"watched again"_s});
}

TEST_F(AnnouncingMonitor, AMonitorGoneBeforeItsAnnouncementRunsDoesNothing)
{
    m_monitor->start();
    m_fake.pasteboard().simulateCopy({textItem("late")});
    m_monitor.reset();
    spinEventLoop(500);
    EXPECT_TRUE(m_captured.isEmpty());
    // The pasteboard no longer calls into the destroyed monitor.
    m_fake.pasteboard().simulateCopy({textItem("later")});
    spinEventLoop(100);
    EXPECT_TRUE(m_captured.isEmpty());
}

TEST_F(AnnouncingMonitor, CapturingNowTakesAChangeWhoseAnnouncementIsStillQueued)
{
    m_monitor->start();
    m_fake.pasteboard().simulateCopy({textItem("just copied")});
    ASSERT_FALSE(m_monitor->isCapturePending()) << "the announcement has not run yet";

    EXPECT_TRUE(m_monitor->capturePendingNow());
    EXPECT_EQ(capturedPreviews(), QStringList{u"just copied"_s});
    EXPECT_FALSE(m_monitor->isCapturePending());
    // The queued announcement and the settle time that follow capture nothing twice.
    spinEventLoop(ClipboardMonitor::debounceIntervalMs + 300);
    EXPECT_EQ(capturedPreviews(), QStringList{u"just copied"_s});
    EXPECT_EQ(m_statuses.size(), 1);
}

TEST_F(AnnouncingMonitor, CapturingNowTakesAPassWaitingForItsBurstToSettle)
{
    m_monitor->start();
    m_fake.pasteboard().simulateCopy({textItem("one")});
    m_fake.pasteboard().simulateCopy({textItem("two")});
    ASSERT_TRUE(waitUntil([&] { return m_monitor->isCapturePending(); }, 1000));

    EXPECT_TRUE(m_monitor->capturePendingNow());
    EXPECT_EQ(capturedPreviews(), QStringList{u"two"_s});
    spinEventLoop(ClipboardMonitor::debounceIntervalMs + 300);
    EXPECT_EQ(capturedPreviews(), QStringList{u"two"_s});
}

TEST_F(AnnouncingMonitor, CapturingNowRunsNoPassWhenNoneIsDue)
{
    struct Case {
        const char* name;
        std::function<void(ClipboardMonitor&, FakePasteboard&)> arrange;
    };
    const Case cases[] = {
        {"nothing copied", [](ClipboardMonitor& monitor, FakePasteboard&) { monitor.start(); }},
        {"already captured",
         [](ClipboardMonitor& monitor, FakePasteboard& pasteboard) {
             monitor.start();
             pasteboard.simulateCopy({textItem("settled")});
             monitor.capturePendingNow();
         }},
        {"paused",
         [](ClipboardMonitor& monitor, FakePasteboard& pasteboard) {
             monitor.start();
             monitor.pauseIndefinitely();
             pasteboard.simulateCopy({textItem("while paused")});
         }},
        {"stopped",
         [](ClipboardMonitor& monitor, FakePasteboard& pasteboard) {
             monitor.start();
             monitor.stop();
             pasteboard.simulateCopy({textItem("unwatched")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_monitor = makeMonitor();
        c.arrange(*m_monitor, m_fake.pasteboard());
        const qsizetype captured = m_captured.size();
        const qsizetype passes = m_statuses.size();
        EXPECT_FALSE(m_monitor->capturePendingNow());
        EXPECT_EQ(m_captured.size(), captured);
        EXPECT_EQ(m_statuses.size(), passes);
        m_monitor.reset();
    }
}
