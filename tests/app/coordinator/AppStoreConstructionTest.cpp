#include "app/coordinator/AppStoreFixture.h"

#include "core/storage/StorageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace tessarine {
namespace {

using AppStoreConstruction = AppStoreTest;

TEST_F(AppStoreConstruction, FirstLaunchOnAnEmptyFolderStartsWithAnEmptyHistory)
{
    AppStore& coordinator = store();

    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/Blobs")).isDir());
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/tessarine.sqlite")).isFile());
    EXPECT_TRUE(coordinator.items().isEmpty());
    EXPECT_EQ(coordinator.selectedItemID(), std::nullopt);
    EXPECT_EQ(coordinator.searchQuery(), QString());
    EXPECT_EQ(coordinator.selectedKindFilter(), std::nullopt);
    EXPECT_EQ(coordinator.activeScope(), ActiveScopeFilter::allHistory());
    EXPECT_EQ(coordinator.pinboards(), coordinator.database().fetchPinboards());
    EXPECT_FALSE(coordinator.pinboards().isEmpty()) << "the schema seeds its pinboards";
    EXPECT_EQ(coordinator.storageStats(), coordinator.database().fetchStorageStats());
    EXPECT_EQ(coordinator.storageStats().totalItems, 0);
    EXPECT_GT(coordinator.storageStats().sqliteFileBytes, 0);
    EXPECT_TRUE(coordinator.isAccessibilityGranted());
    EXPECT_EQ(coordinator.pasteboardPermissionStatus(), PasteboardPermissionStatus::granted);
    EXPECT_FALSE(coordinator.isPaused());
    EXPECT_EQ(coordinator.pauseStatusText(), std::nullopt);
    EXPECT_EQ(coordinator.toastMessage(), std::nullopt);
    EXPECT_FALSE(coordinator.isStackCollecting());
    EXPECT_EQ(coordinator.stackDirection(), PasteStackDirection::fifo);
    EXPECT_TRUE(coordinator.stackItems().isEmpty());
    EXPECT_EQ(coordinator.settings(), AppSettings{});
    EXPECT_TRUE(coordinator.monitor().isRunning());
    EXPECT_EQ(coordinator.targetFrontmostApp(), std::nullopt);
}

TEST_F(AppStoreConstruction, RegistersBothHotKeysFromTheSettings)
{
    store();
    const auto registrations = m_fake.hotKeys().registrations().values();
    ASSERT_EQ(registrations.size(), 2);
    EXPECT_TRUE(registrations.contains(HotKeyCombo::defaultTogglePanel));
    EXPECT_TRUE(registrations.contains(HotKeyCombo::defaultToggleStack));
}

TEST_F(AppStoreConstruction, ReadsTheAccessibilityTrustWithoutAPrompt)
{
    m_fake.keys().setTrusted(false);
    EXPECT_FALSE(store().isAccessibilityGranted());
    EXPECT_EQ(m_fake.keys().promptCount(), 0);
}

TEST_F(AppStoreConstruction, ReadsThePasteboardAccessAtStart)
{
    m_fake.pasteboard().setAccessBehavior(PasteboardAccessBehavior::ask);
    EXPECT_EQ(store().pasteboardPermissionStatus(), PasteboardPermissionStatus::askEveryTime);
}

TEST_F(AppStoreConstruction, LoadsStoredSettingsWithoutSavingThemAgain)
{
    AppSettings stored;
    stored.layoutMode = PanelLayoutMode::bottomDeck;
    stored.maxHistoryCount = 5;
    AppSettings::save(stored, m_fake.userDefaults());
    m_fake.userDefaults().setBool(QString(AppSettings::screenCaptureMigrationFlagKey), true);
    m_fake.userDefaults().setBool(QString(AppSettings::credentialsMigrationFlagKey), true);
    const int writesBefore = m_fake.userDefaults().writeCount(QString(AppSettings::settingsKey));

    EXPECT_EQ(store().settings(), stored);
    EXPECT_EQ(m_fake.userDefaults().writeCount(QString(AppSettings::settingsKey)), writesBefore);
}

TEST_F(AppStoreConstruction, KeepsTheHistoryOfAnEarlierRun)
{
    copyText(QStringLiteral("kept across runs"));
    m_store.reset();
    GlobalHotKeyManager::shared().resetForTesting();

    AppStore& again = store();
    ASSERT_EQ(again.items().size(), 1);
    EXPECT_EQ(again.items().first().textPreview, QStringLiteral("kept across runs"));
    EXPECT_EQ(again.selectedItemID(), again.items().first().id);
    EXPECT_EQ(again.storageStats().totalItems, 1);
}

TEST_F(AppStoreConstruction, NeverCapturesWhatTheClipboardHeldAtStart)
{
    m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, QByteArrayLiteral("before start")}}});
    AppStore& coordinator = store();
    coordinator.monitor().pollStep();
    EXPECT_FALSE(coordinator.monitor().isCapturePending());
    EXPECT_TRUE(storedItems().isEmpty());
}

TEST_F(AppStoreConstruction, ThrowsTheStorageErrorWhenTheDataFolderCannotBeMade)
{
    // A file where the folder should be.
    QFile blocker(dataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_THROW(AppStore(m_fake.platform(), dataFolder()), FileSystemError);
    EXPECT_TRUE(m_fake.hotKeys().registrations().isEmpty()) << "nothing is started after a failure";
}

TEST_F(AppStoreConstruction, ThrowsTheDatabaseErrorUnchangedForAForeignFile)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    QFile foreign(dataFolder() + QStringLiteral("/tessarine.sqlite"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(4096, 'x'));
    foreign.close();

    EXPECT_THROW(AppStore(m_fake.platform(), dataFolder()), IncompatibleDatabaseError);
    EXPECT_TRUE(m_fake.hotKeys().registrations().isEmpty());
    QFile check(dataFolder() + QStringLiteral("/tessarine.sqlite"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray(4096, 'x')) << "the foreign file is left alone";
}

TEST_F(AppStoreConstruction, TreatsAMissingDataLocationAsAStartFailure)
{
    EXPECT_THROW(AppStore(m_fake.platform(), QString()), StorageError);
}

TEST_F(AppStoreConstruction, DefaultDataFolderFollowsXdgDataHome)
{
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    const QString folder = AppStore::defaultDataFolder();
    qputenv("XDG_DATA_HOME", old);
    EXPECT_EQ(folder, m_dir.path() + QStringLiteral("/Tessarine"));
}

TEST_F(AppStoreConstruction, ScopeFiltersCompareByCaseAndPinboard)
{
    const ActiveScopeFilter a = ActiveScopeFilter::pinboard(QStringLiteral("A"));
    EXPECT_EQ(a, ActiveScopeFilter::pinboard(QStringLiteral("A")));
    EXPECT_NE(a, ActiveScopeFilter::pinboard(QStringLiteral("B")));
    EXPECT_NE(ActiveScopeFilter::allHistory(), ActiveScopeFilter::pinnedOnly());
    EXPECT_EQ(qHash(a), qHash(ActiveScopeFilter::pinboard(QStringLiteral("A"))));
    EXPECT_NE(qHash(ActiveScopeFilter::allHistory()), qHash(ActiveScopeFilter::pinnedOnly()));
}

// Shared fixtures kept in a container built before the first coordinator (as benchmark programs
// keep them) are destroyed during exit, after every static built later.
struct CoordinatorKeptUntilExit {
    QTemporaryDir folder;
    FakePlatform fake;
    std::unique_ptr<AppStore> store;

    ~CoordinatorKeptUntilExit()
    {
        store.reset();
        const bool released = fake.hotKeys().registrations().isEmpty() && fake.hotKeys().unregisterCalls().size() == 2;
        std::fputs(released ? "coordinator released its keys\n" : "coordinator kept its keys\n", stderr);
    }
};

[[noreturn]] void keepACoordinatorUntilExit()
{
    static std::map<int, std::unique_ptr<CoordinatorKeptUntilExit>> kept;
    auto& entry = kept[0];
    entry = std::make_unique<CoordinatorKeptUntilExit>();
    entry->store = std::make_unique<AppStore>(entry->fake.platform(), entry->folder.path());
    std::exit(entry->fake.hotKeys().registrations().size() == 2 ? 0 : 2);
}

TEST(AppStoreAtExit, CoordinatorReleasedDuringExitUnregistersItsHotKeys)
{
    // A fresh process, so that the container is built before the hot-key manager is first used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(keepACoordinatorUntilExit(), ::testing::ExitedWithCode(0), "coordinator released its keys");
}

}  // namespace
}  // namespace tessarine
