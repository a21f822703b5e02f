#include "app/coordinator/AppStoreFixture.h"
#include "app/coordinator/WriterHold.h"

#include "core/storage/DatabasePool.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessarine {
namespace {

using AppStoreCapture = AppStoreTest;

TEST_F(AppStoreCapture, ACopyIsStoredListedFirstAndSelected)
{
    ASSERT_TRUE(copyText(QStringLiteral("first")));
    ASSERT_TRUE(copyText(QStringLiteral("second")));

    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("second")));
    EXPECT_EQ(storedItems().size(), 2);
    EXPECT_EQ(store().storageStats().totalItems, 2);
    const auto second = listed(QStringLiteral("second"));
    EXPECT_EQ(second->sourceBundleID, editor().bundleID);
    EXPECT_EQ(store().toastMessage(), std::nullopt);
}

/// A capture that waited for held writes would wait for good: unless the guard ends first,
/// the writes are refused after ten seconds, so that such a test fails instead of hanging.
class WaitGuard final {
public:
    explicit WaitGuard(DatabasePool& pool)
        : m_thread([this, &pool] {
              for (int i = 0; i < 1000 && !m_ended; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (!m_ended)
                  pool.refuseWrites("the capture waited for the held writes");
          })
    {}
    ~WaitGuard()
    {
        m_ended = true;
        m_thread.join();
    }
    WaitGuard(const WaitGuard&) = delete;
    WaitGuard& operator=(const WaitGuard&) = delete;

private:
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

// After a start the whole history file is checked in the background, and writes are held
// until it has passed. Copies made meanwhile are kept in order and stored once it passed;
// the main thread does not wait for the check.
TEST_F(AppStoreCapture, CopiesWhileWritesAreHeldAreStoredInOrderOnceReleasedWithoutWaiting)
{
    ASSERT_TRUE(copyText(QStringLiteral("before")));
    DatabasePool& pool = store().database().dbWriter();
    pool.holdWrites();
    {
        const WaitGuard guard(pool);
        ASSERT_TRUE(copyText(QStringLiteral("during the check")));
        ASSERT_TRUE(copyText(QStringLiteral("and another")));
    }
    EXPECT_EQ(pool.refusal(), std::nullopt);
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("before")});
    EXPECT_EQ(storedItems().size(), 1);

    // One more copy after the release but before the kept ones are stored goes behind them.
    pool.releaseWrites();
    ASSERT_TRUE(copyText(QStringLiteral("after the check")));
    // Every write reported, so that the list has followed the file.
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedItems().size(), 4);
    EXPECT_EQ(listedTexts(),
              (QStringList{QStringLiteral("after the check"), QStringLiteral("and another"),
                           QStringLiteral("during the check"), QStringLiteral("before")}));
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("after the check")));
    EXPECT_EQ(store().storageStats().totalItems, 4);
    EXPECT_EQ(store().toastMessage(), std::nullopt);
}

// A file found damaged refuses the copies kept back: the user is told that they were not stored.
TEST_F(AppStoreCapture, CopiesKeptBackWhenTheFileIsRefusedAreToldAsNotStored)
{
    ASSERT_TRUE(copyText(QStringLiteral("before")));
    DatabasePool& pool = store().database().dbWriter();
    pool.holdWrites();
    {
        const WaitGuard guard(pool);
        ASSERT_TRUE(copyText(QStringLiteral("during the check")));
    }
    EXPECT_EQ(pool.refusal(), std::nullopt);
    EXPECT_EQ(store().historyWriteFailure(), std::nullopt);
    pool.refuseWrites("The history file is damaged");
    EXPECT_TRUE(waitFor([&] { return store().historyWriteFailure().has_value(); }));
    EXPECT_EQ(storedItems().size(), 1);
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("before")});
}

// Quitting while the file is still being checked: the copies kept back are written once the
// check lets them in, whether that comes before the quit or during it.
TEST_F(AppStoreCapture, CopiesKeptBackAtQuitAreWrittenOnceTheCheckLetsThemIn)
{
    ASSERT_TRUE(copyText(QStringLiteral("before")));
    DatabasePool& pool = store().database().dbWriter();
    pool.holdWrites();
    {
        const WaitGuard guard(pool);
        ASSERT_TRUE(copyText(QStringLiteral("kept back at quit")));
    }
    std::thread check([&pool] { pool.releaseWrites(); });
    m_store.reset();
    check.join();
    QStringList stored;
    for (const ClipboardItemRecord& item : storedItems())
        stored << item.textPreview;
    EXPECT_EQ(stored, (QStringList{QStringLiteral("kept back at quit"), QStringLiteral("before")}));
}

// A file the check refuses during the quit takes none of them, and the quit ends all the same.
TEST_F(AppStoreCapture, CopiesKeptBackAtQuitGoNowhereWhenTheCheckRefusesTheFile)
{
    ASSERT_TRUE(copyText(QStringLiteral("before")));
    DatabasePool& pool = store().database().dbWriter();
    pool.holdWrites();
    {
        const WaitGuard guard(pool);
        ASSERT_TRUE(copyText(QStringLiteral("kept back at quit")));
    }
    std::thread check([&pool] { pool.refuseWrites("The history file is damaged"); });
    m_store.reset();
    check.join();
    QStringList stored;
    for (const ClipboardItemRecord& item : storedItems())
        stored << item.textPreview;
    EXPECT_EQ(stored, QStringList{QStringLiteral("before")});
}

// A copy's write waits for the file on the writer thread, never on the main thread; copies
// behind a slow write are written in their order and listed once written.
TEST_F(AppStoreCapture, ACopyIsWrittenOffTheMainThreadInTheOrderCopied)
{
    ASSERT_TRUE(copyText(QStringLiteral("before")));
    WriterHold hold(store().database().dbWriter());
    const QStringList copies{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    for (const QString& text : copies)
        copyTextWithoutWaiting(text);
    spinEventLoop(50);
    EXPECT_FALSE(hold.timedOut()) << "the main thread waited for the writer";
    EXPECT_TRUE(store().isStoringCaptures());
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("before")});

    hold.release();
    ASSERT_TRUE(sample::waitUntilCapturesStored(store()));
    const QStringList expected{QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("one"),
                               QStringLiteral("before")};
    EXPECT_EQ(listedTexts(), expected);
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("three")));
    QStringList stored;
    for (const ClipboardItemRecord& item : storedItems())
        stored << item.textPreview;
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(store().storageStats().totalItems, 4);
}

// Quitting while a copy waits for the writer writes it before the history closes.
TEST_F(AppStoreCapture, ACopyStillBeingWrittenAtQuitIsKept)
{
    ASSERT_TRUE(copyText(QStringLiteral("before")));
    {
        WriterHold hold(store().database().dbWriter());
        copyTextWithoutWaiting(QStringLiteral("copied at quit"));
        ASSERT_TRUE(store().isStoringCaptures());
        std::thread releaser([&hold] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            hold.release();
        });
        m_store.reset();
        releaser.join();
        EXPECT_FALSE(hold.timedOut());
    }
    QStringList stored;
    for (const ClipboardItemRecord& item : storedItems())
        stored << item.textPreview;
    EXPECT_EQ(stored, (QStringList{QStringLiteral("copied at quit"), QStringLiteral("before")}));
}

TEST_F(AppStoreCapture, PlaysTheSoundOnlyWhenEnabled)
{
    struct Case {
        const char* name;
        bool enabled;
        QStringList played;
    };
    const Case cases[] = {
        {"off", false, {}},
        {"on", true, {QStringLiteral("Tink")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSoundPlayer& sounds = m_fake.sounds();
        const qsizetype before = sounds.played().size();
        AppSettings settings = store().settings();
        settings.playSoundEffects = c.enabled;
        store().setSettings(settings);
        copyText(QStringLiteral("sound %1").arg(QLatin1String(c.name)));
        EXPECT_EQ(sounds.played().mid(before), c.played);
    }
}

TEST_F(AppStoreCapture, PrunesTheHistoryToTheLimitAfterEveryCapture)
{
    AppSettings settings = store().settings();
    settings.maxHistoryCount = 2;
    store().setSettings(settings);
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    copyText(QStringLiteral("three"));

    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("three"), QStringLiteral("two")}));
    EXPECT_EQ(storedItems().size(), 2);
    EXPECT_EQ(store().storageStats().totalItems, 2);
}

TEST_F(AppStoreCapture, PrunesByAgeWhenARepeatedCopyArrives)
{
    copyText(QStringLiteral("old"));
    copyText(QStringLiteral("recent"));
    m_fake.clock().advance(91 * 24 * 3600);
    copyText(QStringLiteral("recent"));

    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("recent")});
}

TEST_F(AppStoreCapture, ARepeatedCopyMovesTheKnownItemToTheTop)
{
    copyText(QStringLiteral("alpha"));
    const QString alphaID = idOf(QStringLiteral("alpha"));
    copyText(QStringLiteral("beta"));
    copyText(QStringLiteral("alpha"));

    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(store().selectedItemID(), alphaID);
    EXPECT_EQ(listed(QStringLiteral("alpha"))->useCount, 1);
    EXPECT_EQ(storedItems().size(), 2);
}

TEST_F(AppStoreCapture, ARepeatedCopySelectsTheFirstListedItemEvenWhenFilteredOut)
{
    copyText(QStringLiteral("https://example.com/a"));
    copyText(QStringLiteral("plain words"));
    store().setSelectedKindFilter(ClipboardItemKind::link);
    ASSERT_EQ(listedTexts(), QStringList{QStringLiteral("https://example.com/a")});

    copyText(QStringLiteral("plain words"));

    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("https://example.com/a")});
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("https://example.com/a")));
}

TEST_F(AppStoreCapture, ACredentialIsFiledIntoTheCredentialsPinboardWithAToast)
{
    ASSERT_TRUE(copySecret(QStringLiteral("hunter2-Correct-Horse")));

    const auto item = listed(QStringLiteral("hunter2-Correct-Horse"));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->pinboardID, PinboardRecord::credentialsPinboardID);
    EXPECT_TRUE(item->isPinned);
    EXPECT_TRUE(item->isSensitive);
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已自动归入「账号密码」标签"));
}

TEST_F(AppStoreCapture, ARepeatedCredentialShowsNoToast)
{
    copySecret(QStringLiteral("hunter2-Correct-Horse"));
    ASSERT_EQ(store().toastMessage(), QStringLiteral("已自动归入「账号密码」标签"));
    store().setToastMessage(std::nullopt);

    copySecret(QStringLiteral("hunter2-Correct-Horse"));

    EXPECT_EQ(store().toastMessage(), std::nullopt);
    EXPECT_EQ(storedItems().size(), 1);
}

TEST_F(AppStoreCapture, ACredentialAfterItsPinboardWasDeletedBringsThePinboardBack)
{
    const auto credentials = [&] {
        for (const PinboardRecord& pinboard : store().pinboards()) {
            if (pinboard.id == PinboardRecord::credentialsPinboardID)
                return std::optional(pinboard);
        }
        return std::optional<PinboardRecord>();
    };
    copySecret(QStringLiteral("hunter2-Correct-Horse"));
    ASSERT_TRUE(credentials().has_value());
    store().deletePinboard(*credentials());
    ASSERT_TRUE(settle());
    ASSERT_FALSE(credentials().has_value());
    ASSERT_EQ(listed(QStringLiteral("hunter2-Correct-Horse"))->pinboardID, std::nullopt);

    copySecret(QStringLiteral("another-Secret-Pass-9"));

    EXPECT_TRUE(credentials().has_value()) << "the pinboard list was reloaded";
    EXPECT_EQ(store().pinboards(), store().database().fetchPinboards());
    EXPECT_EQ(listed(QStringLiteral("another-Secret-Pass-9"))->pinboardID, PinboardRecord::credentialsPinboardID);
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已自动归入「账号密码」标签"));
}

TEST_F(AppStoreCapture, TheMonitorSeesTheLatestSettingsOnTheNextCapture)
{
    AppSettings settings = store().settings();
    settings.excludedBundleIDs = {editor().bundleID};
    store().setSettings(settings);
    copyText(QStringLiteral("from an excluded application"));
    EXPECT_TRUE(storedItems().isEmpty());

    m_fake.workspace().setFrontApplication(terminal());
    copyText(QStringLiteral("from the terminal"));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("from the terminal")});
}

TEST_F(AppStoreCapture, AFailedStoreShowsTheErrorAndKeepsWhatWasStored)
{
    copyText(QStringLiteral("safe"));
    const QList<ClipboardItemRecord> before = store().items();
    const StorageStats statsBefore = store().storageStats();
    AppSettings settings = store().settings();
    settings.playSoundEffects = true;
    store().setSettings(settings);
    store().togglePasteStackMode();
    const qsizetype soundsBefore = m_fake.sounds().played().size();

    // A large payload goes to the blob folder first; a file in its place makes that fail.
    const QString blobs = dataFolder() + QStringLiteral("/Blobs");
    ASSERT_TRUE(QDir(blobs).removeRecursively());
    QFile blocker(blobs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    copyText(QString(70000, QLatin1Char('x')));

    ASSERT_TRUE(store().toastMessage().has_value());
    EXPECT_TRUE(store().toastMessage()->startsWith(QStringLiteral("写入剪贴板历史失败：")));
    EXPECT_GT(store().toastMessage()->size(), QStringLiteral("写入剪贴板历史失败：").size());
    EXPECT_EQ(store().items(), before);
    EXPECT_EQ(store().storageStats(), statsBefore);
    EXPECT_TRUE(store().stackItems().isEmpty());
    EXPECT_EQ(m_fake.sounds().played().size(), soundsBefore);
    EXPECT_EQ(storedItems().size(), 1);
}

TEST_F(AppStoreCapture, APermissionReportIsAssignedOnEveryCapturePass)
{
    int reports = 0;
    QObject::connect(&store(), &AppStore::pasteboardPermissionStatusChanged, [&] { ++reports; });
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    EXPECT_EQ(reports, 2);

    m_fake.pasteboard().setAccessBehavior(PasteboardAccessBehavior::alwaysDeny);
    copyText(QStringLiteral("three"));
    EXPECT_EQ(store().pasteboardPermissionStatus(), PasteboardPermissionStatus::denied);
    EXPECT_EQ(storedItems().size(), 2);
}

// Text recognition

TEST_F(AppStoreCapture, RecognisedImageTextIsStoredAndTheSelectionKept)
{
    m_fake.textRecognizer().setResult(QStringList{QStringLiteral("Hello"), QStringLiteral("World")});
    m_fake.textRecognizer().holdRequests();
    copyText(QStringLiteral("older text"));
    ASSERT_TRUE(copyImage(64, 32));
    ASSERT_EQ(store().items().size(), 2);
    const QString imageID = store().items().first().id;
    EXPECT_EQ(store().items().first().kind, ClipboardItemKind::image);

    // The user moves on before the recognition ends.
    store().moveSelection(1);
    const QString chosen = idOf(QStringLiteral("older text"));
    ASSERT_EQ(store().selectedItemID(), chosen);

    QStringList finished;
    QObject::connect(&store(), &AppStore::textRecognitionFinished, [&](const QString& id, bool foundText) {
        finished << id + (foundText ? QStringLiteral("+") : QStringLiteral("-"));
    });
    m_fake.textRecognizer().answerHeldRequests();
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));

    EXPECT_EQ(finished, QStringList{imageID + QStringLiteral("+")});
    EXPECT_EQ(m_fake.textRecognizer().requests().size(), 1);
    EXPECT_EQ(store().items().first().ocrText, QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(store().selectedItemID(), chosen);
}

// The queue holds item ids: each image is read back from the history when its turn comes.
TEST_F(AppStoreCapture, RecognitionReadsEachImageFromTheHistoryWhenItsTurnComes)
{
    m_fake.textRecognizer().setResult(QStringList{QStringLiteral("Seen")});
    m_fake.textRecognizer().holdRequests();
    const std::array<Qt::GlobalColor, 3> colours{Qt::red, Qt::green, Qt::blue};
    for (const Qt::GlobalColor colour : colours)
        ASSERT_TRUE(copyImage(24, 24, colour));
    ASSERT_EQ(store().items().size(), 3);
    const QString newest = store().items().at(0).id;
    const QString middle = store().items().at(1).id;
    const QString oldest = store().items().at(2).id;
    store().deleteItem(store().items().at(1));
    ASSERT_TRUE(settle());

    QStringList finished;
    QObject::connect(&store(), &AppStore::textRecognitionFinished, [&](const QString& id, bool foundText) {
        finished << id + (foundText ? QStringLiteral("+") : QStringLiteral("-"));
    });
    m_fake.textRecognizer().answerHeldRequests();
    ASSERT_TRUE(waitFor([&] { return finished.size() == 3; }));

    EXPECT_EQ(finished,
              (QStringList{oldest + QStringLiteral("+"), middle + QStringLiteral("-"), newest + QStringLiteral("+")}));
    const QList<QByteArray>& read = m_fake.textRecognizer().requests();
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(QImage::fromData(read[0]).pixelColor(0, 0), QColor(colours[0]));
    EXPECT_TRUE(read[1].isEmpty()) << "the deleted item's image is no longer there to read";
    EXPECT_EQ(QImage::fromData(read[2]).pixelColor(0, 0), QColor(colours[2]));
}

TEST_F(AppStoreCapture, ARecognitionWithoutTextChangesNothing)
{
    m_fake.textRecognizer().setResult(std::nullopt);
    m_fake.textRecognizer().holdRequests();
    copyImage(16, 16);
    int reloads = 0;
    QObject::connect(&store(), &AppStore::itemsChanged, [&] { ++reloads; });
    std::optional<bool> result;
    QObject::connect(&store(), &AppStore::textRecognitionFinished,
                     [&](const QString&, bool foundText) { result = foundText; });
    m_fake.textRecognizer().answerHeldRequests();
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));

    EXPECT_FALSE(*result);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(store().items().first().ocrText, std::nullopt);
}

TEST_F(AppStoreCapture, NoRecognitionStartsWhenDisabledOrAlreadyDone)
{
    m_fake.textRecognizer().setResult(QStringList{QStringLiteral("Text")});
    AppSettings settings = store().settings();
    settings.enableImageOCR = false;
    store().setSettings(settings);
    copyImage(16, 16, Qt::red);
    EXPECT_TRUE(m_fake.textRecognizer().requests().isEmpty());

    settings.enableImageOCR = true;
    store().setSettings(settings);
    copyImage(16, 16, Qt::green);
    ASSERT_EQ(m_fake.textRecognizer().requests().size(), 1);
    ASSERT_TRUE(waitFor([&] { return store().items().first().ocrText.has_value(); }));

    // The same image again: its item already has recognised text.
    copyImage(16, 16, Qt::green);
    EXPECT_EQ(m_fake.textRecognizer().requests().size(), 1);
    // Text copies never start one.
    copyText(QStringLiteral("no image"));
    EXPECT_EQ(m_fake.textRecognizer().requests().size(), 1);
}

// History list and selection

TEST_F(AppStoreCapture, FiltersReloadTheListAndKeepAListedSelection)
{
    copyText(QStringLiteral("https://example.com"));
    copyText(QStringLiteral("apple pie"));
    copyText(QStringLiteral("apple tart"));
    store().setSelectedItemID(idOf(QStringLiteral("apple pie")));

    store().setSearchQuery(QStringLiteral("apple"));
    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("apple tart"), QStringLiteral("apple pie")}));
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("apple pie")));

    store().setSearchQuery(QStringLiteral("tart"));
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("apple tart"))) << "first item when the selection left";

    store().setSearchQuery(QString());
    store().setSelectedKindFilter(ClipboardItemKind::link);
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("https://example.com")});
}

TEST_F(AppStoreCapture, EveryAssignmentAnnouncesAndReloadsAlsoWhenEqual)
{
    copyText(QStringLiteral("entry"));
    int queryChanges = 0;
    int reloads = 0;
    int announcements = 0;
    QObject::connect(&store(), &AppStore::searchQueryChanged, [&] { ++queryChanges; });
    QObject::connect(&store(), &AppStore::itemsChanged, [&] { ++reloads; });
    QObject::connect(&store(), &AppStore::objectWillChange, [&] { ++announcements; });

    store().setSearchQuery(QString());
    store().setSearchQuery(QString());
    store().setSelectedKindFilter(std::nullopt);
    store().setActiveScope(ActiveScopeFilter::allHistory());

    EXPECT_EQ(queryChanges, 2);
    EXPECT_EQ(reloads, 4);
    EXPECT_GE(announcements, 8);
}

TEST_F(AppStoreCapture, ScopesListPinnedAndPinboardItems)
{
    copyText(QStringLiteral("loose"));
    copyText(QStringLiteral("pinned"));
    copyText(QStringLiteral("filed"));
    store().togglePin(*listed(QStringLiteral("pinned")));
    ASSERT_TRUE(settle());
    const QString pinboardID = store().pinboards().first().id;
    store().assign(*listed(QStringLiteral("filed")), pinboardID);
    ASSERT_TRUE(settle());

    store().setActiveScope(ActiveScopeFilter::pinnedOnly());
    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("filed"), QStringLiteral("pinned")}));
    store().setActiveScope(ActiveScopeFilter::pinboard(pinboardID));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("filed")});
}

TEST_F(AppStoreCapture, KeepingASelectionThatWasDeletedElsewhereSelectsTheFirstItem)
{
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    const QString oneID = idOf(QStringLiteral("one"));
    store().setSelectedItemID(oneID);
    store().database().deleteItem(oneID);
    store().refreshItems(true);
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("two")));
}

TEST_F(AppStoreCapture, AFailedListLoadShowsAnEmptyListAndLosesNothing)
{
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    store().database().dbWriter().write(
        [](SQLite::Database& db) { db.exec("ALTER TABLE clipboard_items RENAME TO clipboard_items_away"); });

    store().refreshItems(true);
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_EQ(store().selectedItemID(), std::nullopt);
    EXPECT_EQ(store().selectedItem(), std::nullopt);

    store().database().dbWriter().write(
        [](SQLite::Database& db) { db.exec("ALTER TABLE clipboard_items_away RENAME TO clipboard_items"); });
    store().refreshItems(true);
    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("two"), QStringLiteral("one")}));
}

TEST_F(AppStoreCapture, SelectedItemFallsBackToTheFirstListedItem)
{
    EXPECT_EQ(store().selectedItem(), std::nullopt);
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    store().setSelectedItemID(AppStore::donationSentinelID);
    EXPECT_EQ(store().selectedItem()->textPreview, QStringLiteral("two"));
    store().setSelectedItemID(std::nullopt);
    EXPECT_EQ(store().selectedItem()->textPreview, QStringLiteral("two"));
    store().setSelectedItemID(idOf(QStringLiteral("one")));
    EXPECT_EQ(store().selectedItem()->textPreview, QStringLiteral("one"));
}

TEST_F(AppStoreCapture, MoveSelectionStaysWithinTheList)
{
    store().moveSelection(1);
    EXPECT_EQ(store().selectedItemID(), std::nullopt) << "nothing happens on an empty list";
    copyText(QStringLiteral("c"));
    copyText(QStringLiteral("b"));
    copyText(QStringLiteral("a"));

    struct Case {
        const char* name;
        std::optional<QString> from;
        int delta;
        QString to;
    };
    const Case cases[] = {
        {"up from the first", QStringLiteral("a"), -1, QStringLiteral("a")},
        {"down from the last", QStringLiteral("c"), 1, QStringLiteral("c")},
        {"down one", QStringLiteral("a"), 1, QStringLiteral("b")},
        {"far down", QStringLiteral("a"), 10, QStringLiteral("c")},
        {"far up", QStringLiteral("c"), -10, QStringLiteral("a")},
        {"from no match", std::nullopt, 1, QStringLiteral("b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setSelectedItemID(c.from ? std::optional(idOf(*c.from)) : std::optional(AppStore::donationSentinelID));
        int announcements = 0;
        const auto connection = QObject::connect(&store(), &AppStore::selectedItemIDChanged, [&] { ++announcements; });
        store().moveSelection(c.delta);
        QObject::disconnect(connection);
        EXPECT_EQ(store().selectedItemID(), idOf(c.to));
        EXPECT_EQ(announcements, 1) << "assigned also when unchanged";
    }
}

TEST_F(AppStoreCapture, ACaptureSelectsTheNewestOnlyWhileTheSelectionIsOnTheFirstRow)
{
    copyText(QStringLiteral("a"));
    copyText(QStringLiteral("b"));
    copyText(QStringLiteral("c"));

    enum class From { firstRow, secondRow, lastRow, donationCard, nothing };
    struct Case {
        const char* name;
        From from;
        bool followsNewest;
    };
    const Case cases[] = {
        {"first row", From::firstRow, true},        {"moved down one", From::secondRow, false},
        {"moved to the end", From::lastRow, false}, {"donation card", From::donationCard, true},
        {"nothing selected", From::nothing, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ClipboardItemRecord>& items = store().items();
        std::optional<QString> before;
        switch (c.from) {
        case From::firstRow:
            before = items.first().id;
            break;
        case From::secondRow:
            before = items.at(1).id;
            break;
        case From::lastRow:
            before = items.last().id;
            break;
        case From::donationCard:
            before = AppStore::donationSentinelID;
            break;
        case From::nothing:
            break;
        }
        store().setSelectedItemID(before);
        const QString text = QStringLiteral("new %1").arg(++n);
        ASSERT_TRUE(copyText(text));
        EXPECT_EQ(store().items().first().textPreview, text);
        EXPECT_EQ(store().selectedItemID(), c.followsNewest ? std::optional(idOf(text)) : before);
    }
}

TEST_F(AppStoreCapture, OpeningThePanelStoresACopyStillSettlingAndSelectsIt)
{
    attachWindows();
    struct Case {
        const char* name;
        void (AppStore::*open)();
    };
    const Case cases[] = {
        {"hot key", &AppStore::toggleMainPanel},
        {"second start", &AppStore::showMainPanel},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().hideMainPanel();
        copyText(QStringLiteral("settled %1").arg(++n));
        store().monitor().start();
        const QString text = QStringLiteral("just copied %1").arg(n);
        m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, text.toUtf8()}}});
        store().monitor().pollStep();
        ASSERT_TRUE(store().monitor().isCapturePending());

        (store().*c.open)();
        ASSERT_TRUE(m_panel.isVisible());
        EXPECT_FALSE(store().monitor().isCapturePending());
        // The panel is up at once; the copy heads the list as soon as it is written.
        ASSERT_TRUE(sample::waitUntilCapturesStored(store()));
        EXPECT_EQ(store().items().first().textPreview, text);
        EXPECT_EQ(store().selectedItemID(), idOf(text));
        EXPECT_EQ(store().items().first().sourceBundleID, editor().bundleID);
    }
}

// Toast

TEST_F(AppStoreCapture, AToastReplacesTheShowingOneAtOnce)
{
    store().showToast(QStringLiteral("first"));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("first"));
    store().showToast(QStringLiteral("second"));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("second"));
}

TEST_F(AppStoreCapture, TheToastTimerClearsTheToastByItself)
{
    FakePlatform realTime;
    // A clock that follows the wall clock, so that the real timer finds the toast due.
    class WallClock final : public Clock {
    public:
        QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    };
    realTime.platform().clock = std::make_unique<WallClock>();
    QTemporaryDir folder;
    AppStore coordinator(realTime.platform(), folder.path());
    coordinator.showToast(QStringLiteral("goes away"));
    EXPECT_TRUE(waitFor([&] { return !coordinator.toastMessage().has_value(); }, 6000));
}

// Pause and status

TEST_F(AppStoreCapture, ATimedPauseCountsDownInWholeMinutes)
{
    store().pauseCapture(15);
    EXPECT_TRUE(store().isPaused());
    EXPECT_EQ(store().pauseStatusText(), QStringLiteral("隐身暂停中（剩余 15 分钟）"));

    struct Step {
        qint64 advanceSeconds;
        std::optional<QString> text;
    };
    const Step steps[] = {
        {1, QStringLiteral("隐身暂停中（剩余 15 分钟）")},
        {60, QStringLiteral("隐身暂停中（剩余 14 分钟）")},
        {13 * 60 + 9, QStringLiteral("隐身暂停中（剩余 1 分钟）")},
        {30, QStringLiteral("隐身暂停中（剩余 1 分钟）")},
        {20, std::nullopt},
    };
    for (const Step& step : steps) {
        m_fake.clock().advance(step.advanceSeconds);
        store().refreshStatus();
        EXPECT_EQ(store().pauseStatusText(), step.text);
        EXPECT_EQ(store().isPaused(), step.text.has_value());
    }
}

TEST_F(AppStoreCapture, FiftyNineMinutesAndOneSecondLeftShowSixty)
{
    store().pauseCapture(60);
    m_fake.clock().advance(59);
    store().syncPauseState();
    EXPECT_EQ(store().pauseStatusText(), QStringLiteral("隐身暂停中（剩余 60 分钟）"));
}

TEST_F(AppStoreCapture, NothingCopiedDuringAPauseIsRecorded)
{
    store().pauseCapture(15);
    EXPECT_FALSE(copyText(QStringLiteral("during the timed pause")));
    m_fake.clock().advance(15 * 60);
    EXPECT_TRUE(copyText(QStringLiteral("after the timed pause")));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("after the timed pause")});

    store().pauseCapture(std::nullopt);
    EXPECT_TRUE(store().isPaused());
    EXPECT_EQ(store().pauseStatusText(), QStringLiteral("已暂停监听（手动恢复）"));
    m_fake.clock().advance(24 * 3600);
    store().refreshStatus();
    EXPECT_TRUE(store().isPaused()) << "only a resume ends it";
    m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, QByteArrayLiteral("during the manual pause")}}});

    store().resumeCapture();
    EXPECT_FALSE(store().isPaused());
    EXPECT_EQ(store().pauseStatusText(), std::nullopt);
    store().monitor().pollStep();
    EXPECT_FALSE(store().monitor().isCapturePending()) << "the copy made while paused counts as seen";
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("after the timed pause")});
}

TEST_F(AppStoreCapture, TheStatusTickAssignsTheTrustOnlyWhenItChanged)
{
    int assignments = 0;
    QObject::connect(&store(), &AppStore::isAccessibilityGrantedChanged, [&] { ++assignments; });
    store().refreshStatus();
    EXPECT_EQ(assignments, 0);
    m_fake.keys().setTrusted(false);
    store().refreshStatus();
    EXPECT_EQ(assignments, 1);
    EXPECT_FALSE(store().isAccessibilityGranted());
    store().refreshStatus();
    EXPECT_EQ(assignments, 1);
    EXPECT_EQ(m_fake.keys().promptCount(), 0);
}

TEST_F(AppStoreCapture, TheStatusTickAssignsThePauseStateOnlyWhenItChanged)
{
    int textAssignments = 0;
    int pausedAssignments = 0;
    QObject::connect(&store(), &AppStore::pauseStatusTextChanged, [&] { ++textAssignments; });
    QObject::connect(&store(), &AppStore::isPausedChanged, [&] { ++pausedAssignments; });
    store().refreshStatus();
    EXPECT_EQ(textAssignments, 0) << "not paused, nothing changed";
    EXPECT_EQ(pausedAssignments, 0);

    store().pauseCapture(15);
    textAssignments = pausedAssignments = 0;
    m_fake.clock().advance(10);
    store().refreshStatus();
    EXPECT_EQ(textAssignments, 0) << "still fifteen minutes left";
    EXPECT_EQ(pausedAssignments, 0);

    m_fake.clock().advance(60);
    store().refreshStatus();
    EXPECT_EQ(textAssignments, 1);
    EXPECT_EQ(store().pauseStatusText(), QStringLiteral("隐身暂停中（剩余 14 分钟）"));
    EXPECT_EQ(pausedAssignments, 0);

    m_fake.clock().advance(15 * 60);
    store().refreshStatus();
    EXPECT_EQ(textAssignments, 2);
    EXPECT_EQ(pausedAssignments, 1);
    EXPECT_FALSE(store().isPaused());
    EXPECT_EQ(store().pauseStatusText(), std::nullopt);
}

// Icons

TEST_F(AppStoreCapture, ApplicationIconsComeThroughTheCache)
{
    QPixmap red(20, 20);
    red.fill(Qt::red);
    m_fake.appIcons().install(editor().bundleID, QIcon(red));

    const QIcon first = store().appIcon(editor().bundleID);
    const QIcon second = store().appIcon(editor().bundleID);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(m_fake.appIcons().lookups(), 1);
    EXPECT_FALSE(store().appIcon(std::nullopt).isNull());
}

// --- Failed writes, told outside the panel ------------------------------------------------------

class AppStoreWriteFailure : public AppStoreTest {
protected:
    /// A large payload goes to the blob folder first; a file in its place makes that fail.
    void blockTheBlobFolder()
    {
        store();
        const QString blobs = dataFolder() + QStringLiteral("/Blobs");
        ASSERT_TRUE(QDir(blobs).removeRecursively());
        QFile blocker(blobs);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    void unblockTheBlobFolder()
    {
        const QString blobs = dataFolder() + QStringLiteral("/Blobs");
        ASSERT_TRUE(QFile::remove(blobs));
        ASSERT_TRUE(QDir().mkdir(blobs));
    }
};

TEST_F(AppStoreWriteFailure, AFailedCaptureSetsTheFailureAndNotifiesOnce)
{
    EXPECT_EQ(store().historyWriteFailure(), std::nullopt);
    blockTheBlobFolder();
    int announced = 0;
    QObject::connect(&store(), &AppStore::historyWriteFailureChanged, [&] { ++announced; });

    copyText(QString(70000, QLatin1Char('a')));
    copyText(QString(70000, QLatin1Char('b')));
    copyText(QString(70000, QLatin1Char('c')));

    EXPECT_EQ(store().historyWriteFailure(), QStringLiteral("数据文件夹无法写入"));
    EXPECT_EQ(announced, 3);
    ASSERT_EQ(m_fake.notifier().sent().size(), 1);
    EXPECT_EQ(m_fake.notifier().sent().first().summary, QStringLiteral("Tessarine 无法保存剪贴板历史"));
    EXPECT_EQ(m_fake.notifier().sent().first().body,
              QStringLiteral("数据文件夹无法写入。新复制的内容不会被记录，直到写入恢复正常。"));
    EXPECT_TRUE(m_fake.notifier().shown().has_value());
}

TEST_F(AppStoreWriteFailure, TheNextStoredCaptureClearsTheFailureAndWithdrawsTheNotification)
{
    blockTheBlobFolder();
    copyText(QString(70000, QLatin1Char('a')));
    ASSERT_TRUE(store().historyWriteFailure().has_value());

    // Small copies never touch the blob folder.
    copyText(QStringLiteral("stored inline"));

    EXPECT_EQ(store().historyWriteFailure(), std::nullopt);
    EXPECT_FALSE(m_fake.notifier().shown().has_value());
    EXPECT_EQ(m_fake.notifier().withdrawCount(), 1);
    EXPECT_EQ(store().items().first().textPreview, QStringLiteral("stored inline"));

    // A new stretch of failures notifies again.
    copyText(QString(70000, QLatin1Char('b')));
    EXPECT_EQ(m_fake.notifier().sent().size(), 2);
    unblockTheBlobFolder();
    copyText(QString(70000, QLatin1Char('b')));
    EXPECT_EQ(store().historyWriteFailure(), std::nullopt);
    EXPECT_EQ(m_fake.notifier().withdrawCount(), 2);
}

TEST_F(AppStoreWriteFailure, SuccessfulCapturesWithoutAFailureNeitherNotifyNorWithdraw)
{
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    EXPECT_EQ(store().historyWriteFailure(), std::nullopt);
    EXPECT_TRUE(m_fake.notifier().sent().isEmpty());
    EXPECT_EQ(m_fake.notifier().withdrawCount(), 0);
}

// --- Copies dropped for their size or read time, told once ---------------------------------------

class AppStoreDroppedCapture : public AppStoreTest {
protected:
    void dropNextCopy(PasteboardReadFailure failure)
    {
        store();
        m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, QByteArray("half read")}}});
        m_fake.pasteboard().setContentsUnreadable(true, failure);
        ASSERT_TRUE(store().monitor().capturePendingNow());
    }
};

TEST_F(AppStoreDroppedCapture, ACopyTooLargeToKeepIsToldOnceByNotificationAndToast)
{
    QList<CaptureDropReason> told;
    QObject::connect(&store(), &AppStore::captureDropped, [&](CaptureDropReason reason) { told.append(reason); });
    dropNextCopy(PasteboardReadFailure::tooLarge);

    EXPECT_EQ(told, QList{CaptureDropReason::tooLarge});
    ASSERT_EQ(m_fake.notifier().sent().size(), 1);
    EXPECT_EQ(m_fake.notifier().sent().first().summary, QStringLiteral("Tessarine 未记录刚才复制的内容"));
    EXPECT_EQ(m_fake.notifier().sent().first().body,
              QStringLiteral("复制的内容太大，无法保存到剪贴板历史（单次最多 512 MB）。"));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("复制的内容太大，未记录"));
    EXPECT_TRUE(store().items().isEmpty());
    // A notice, not a failing history: nothing stays on the tray icon.
    EXPECT_EQ(store().historyWriteFailure(), std::nullopt);

    copyText(QStringLiteral("the next copy"));
    ASSERT_EQ(store().items().size(), 1);
    EXPECT_EQ(m_fake.notifier().sent().size(), 1);
    EXPECT_EQ(m_fake.notifier().withdrawCount(), 0);
}

TEST_F(AppStoreDroppedCapture, EveryDroppedCopyIsToldAndATimeoutNamesTheSlowOwner)
{
    dropNextCopy(PasteboardReadFailure::timedOut);
    dropNextCopy(PasteboardReadFailure::timedOut);
    ASSERT_EQ(m_fake.notifier().sent().size(), 2);
    EXPECT_EQ(m_fake.notifier().sent().last().body,
              QStringLiteral("复制内容的来源程序没有及时交出内容，这次复制没有保存到剪贴板历史。"));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("读取复制的内容超时，未记录"));
}

TEST_F(AppStoreDroppedCapture, AnOwnerGoneMidTransferIsNotTold)
{
    dropNextCopy(PasteboardReadFailure::other);
    EXPECT_TRUE(m_fake.notifier().sent().isEmpty());
    EXPECT_EQ(store().toastMessage(), std::nullopt);
}

TEST_F(AppStoreDroppedCapture, ALargeCopyBuiltOffTheMainThreadIsStoredWithItsBlob)
{
    QByteArray text;
    while (text.size() < 2 * ClipboardMonitor::backgroundCaptureBytes)
        text += "a line of a large copied text\n";
    store();
    m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, text}}});
    ASSERT_TRUE(store().monitor().capturePendingNow());
    EXPECT_TRUE(store().monitor().isCaptureInFlight());
    ASSERT_TRUE(waitFor([&] { return !store().items().isEmpty(); }, 30000));
    const ClipboardItemRecord item = store().items().first();
    EXPECT_EQ(item.kind, ClipboardItemKind::text);
    ASSERT_TRUE(item.externalBlobKey.has_value());
    const std::optional<StoredPasteboardPayload> payload = store().database().loadPayload(item);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->plainTextFallback, QString::fromUtf8(text));
    EXPECT_TRUE(m_fake.notifier().sent().isEmpty());
}

}  // namespace
}  // namespace tessarine
