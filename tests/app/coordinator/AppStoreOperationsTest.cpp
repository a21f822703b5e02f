#include "app/coordinator/AppStoreFixture.h"
#include "support/PrintTo.h"

namespace tessarine {
namespace {

using AppStoreOperations = AppStoreTest;

// Items

struct DeleteCase {
    const char* name;
    QString deleted;
    QString selectedAfter;
    friend void PrintTo(const DeleteCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class AppStoreDelete : public AppStoreTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(AppStoreDelete, KeepsTheSelectionWhereTheDeletedItemWas)
{
    for (const QString& text : {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")})
        copyText(text);
    // Listed newest first: a, b, c.
    const ClipboardItemRecord item = *listed(GetParam().deleted);

    store().deleteItem(item);
    ASSERT_TRUE(settle());

    EXPECT_FALSE(listed(GetParam().deleted).has_value());
    EXPECT_EQ(store().selectedItemID(), idOf(GetParam().selectedAfter));
    EXPECT_EQ(store().storageStats().totalItems, 2);
    EXPECT_EQ(storedItems().size(), 2);
}

const DeleteCase kDeleteCases[] = {
    {"first", QStringLiteral("a"), QStringLiteral("b")},
    {"middle", QStringLiteral("b"), QStringLiteral("c")},
    {"last", QStringLiteral("c"), QStringLiteral("b")},
};

INSTANTIATE_TEST_SUITE_P(Positions, AppStoreDelete, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStoreOperations, DeletingTheOnlyItemLeavesNoSelection)
{
    copyText(QStringLiteral("only"));
    store().deleteItem(store().items().first());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_EQ(store().selectedItemID(), std::nullopt);
    EXPECT_EQ(store().storageStats().totalItems, 0);
}

TEST_F(AppStoreOperations, DeletingAnItemThatIsNotListedSelectsTheFirstItem)
{
    copyText(QStringLiteral("https://example.com"));
    copyText(QStringLiteral("words"));
    copyText(QStringLiteral("more words"));
    const ClipboardItemRecord link = *listed(QStringLiteral("https://example.com"));
    store().setSearchQuery(QStringLiteral("words"));
    store().setSelectedItemID(idOf(QStringLiteral("words")));

    store().deleteItem(link);
    ASSERT_TRUE(settle());

    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("more words")));
    EXPECT_EQ(storedItems().size(), 2);
}

TEST_F(AppStoreOperations, PinningKeepsTheSelectionAndCountsInTheStatistics)
{
    copyText(QStringLiteral("keep"));
    copyText(QStringLiteral("other"));
    store().setSelectedItemID(idOf(QStringLiteral("keep")));

    store().togglePin(*listed(QStringLiteral("keep")));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(listed(QStringLiteral("keep"))->isPinned);
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("keep")));
    EXPECT_EQ(store().storageStats().pinnedItems, 1);

    store().togglePin(*listed(QStringLiteral("keep")));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(listed(QStringLiteral("keep"))->isPinned);
    EXPECT_EQ(store().storageStats().pinnedItems, 0);
}

TEST_F(AppStoreOperations, FilingAnItemPinsItAndTakingItOutKeepsThePin)
{
    copyText(QStringLiteral("file me"));
    const QString pinboardID = store().pinboards().first().id;

    store().assign(*listed(QStringLiteral("file me")), pinboardID);
    ASSERT_TRUE(settle());
    EXPECT_EQ(listed(QStringLiteral("file me"))->pinboardID, pinboardID);
    EXPECT_TRUE(listed(QStringLiteral("file me"))->isPinned);
    EXPECT_EQ(store().storageStats().pinnedItems, 1);

    store().assign(*listed(QStringLiteral("file me")), std::nullopt);
    ASSERT_TRUE(settle());
    EXPECT_EQ(listed(QStringLiteral("file me"))->pinboardID, std::nullopt);
    EXPECT_TRUE(listed(QStringLiteral("file me"))->isPinned);
}

TEST_F(AppStoreOperations, RenamingSetsAndClearsTheTitle)
{
    copyText(QStringLiteral("body"));
    copyText(QStringLiteral("other"));
    store().setSelectedItemID(idOf(QStringLiteral("body")));
    int statsAssignments = 0;
    QObject::connect(&store(), &AppStore::storageStatsChanged, [&] { ++statsAssignments; });

    struct Case {
        const char* name;
        std::optional<QString> title;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"set", QStringLiteral("My title"), QStringLiteral("My title")},
        {"blank", QStringLiteral("   "), std::nullopt},
        {"again", QStringLiteral("Second"), QStringLiteral("Second")},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().rename(*listed(QStringLiteral("body")), c.title);
        ASSERT_TRUE(settle());
        EXPECT_EQ(listed(QStringLiteral("body"))->title, c.stored);
        EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("body")));
    }
    EXPECT_EQ(statsAssignments, 0);
}

TEST_F(AppStoreOperations, OperationsOnAnItemThatIsGoneChangeNothing)
{
    copyText(QStringLiteral("gone"));
    const ClipboardItemRecord item = store().items().first();
    store().database().deleteItem(item.id);
    store().togglePin(item);
    ASSERT_TRUE(settle());
    store().assign(item, store().pinboards().first().id);
    ASSERT_TRUE(settle());
    store().rename(item, QStringLiteral("title"));
    ASSERT_TRUE(settle());
    store().deleteItem(item);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_TRUE(storedItems().isEmpty());
}

// Pinboards

TEST_F(AppStoreOperations, CreatingAPinboardTrimsItsNameAndKeepsTheScope)
{
    const qsizetype before = store().pinboards().size();
    store().createPinboard(QStringLiteral("  Recipes \n"), QStringLiteral("#FF0000"));
    ASSERT_TRUE(settle());

    ASSERT_EQ(store().pinboards().size(), before + 1);
    const PinboardRecord& created = store().pinboards().last();
    EXPECT_EQ(created.name, QStringLiteral("Recipes"));
    EXPECT_EQ(created.colorHex, QStringLiteral("#FF0000"));
    EXPECT_EQ(store().activeScope(), ActiveScopeFilter::allHistory());
    EXPECT_EQ(store().pinboards(), store().database().fetchPinboards());
}

TEST_F(AppStoreOperations, APinboardNamedOnlyWithSpacesIsNotCreated)
{
    const QList<PinboardRecord> before = store().pinboards();
    int reloads = 0;
    QObject::connect(&store(), &AppStore::pinboardsChanged, [&] { ++reloads; });
    store().createPinboard(QStringLiteral(" \t\n "), QStringLiteral("#FF0000"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(store().pinboards(), before);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(store().database().fetchPinboards(), before);
}

TEST_F(AppStoreOperations, DeletingTheActivePinboardReturnsToTheWholeHistory)
{
    copyText(QStringLiteral("filed"));
    copyText(QStringLiteral("loose"));
    const PinboardRecord pinboard = store().pinboards().first();
    store().assign(*listed(QStringLiteral("filed")), pinboard.id);
    ASSERT_TRUE(settle());
    store().setActiveScope(ActiveScopeFilter::pinboard(pinboard.id));
    ASSERT_EQ(listedTexts(), QStringList{QStringLiteral("filed")});

    store().deletePinboard(pinboard);
    ASSERT_TRUE(settle());

    EXPECT_EQ(store().activeScope(), ActiveScopeFilter::allHistory());
    EXPECT_EQ(store().items().size(), 2);
    EXPECT_FALSE(store().pinboards().contains(pinboard));
    EXPECT_TRUE(listed(QStringLiteral("filed"))->isPinned) << "its items keep their pin";
    EXPECT_EQ(listed(QStringLiteral("filed"))->pinboardID, std::nullopt);
}

TEST_F(AppStoreOperations, DeletingAnotherPinboardKeepsTheScope)
{
    const PinboardRecord first = store().pinboards().at(0);
    const PinboardRecord second = store().pinboards().at(1);
    store().setActiveScope(ActiveScopeFilter::pinboard(first.id));
    store().deletePinboard(second);
    ASSERT_TRUE(settle());
    EXPECT_EQ(store().activeScope(), ActiveScopeFilter::pinboard(first.id));
}

TEST_F(AppStoreOperations, ClearingTheHistoryKeepsPinnedAndFiledItems)
{
    copyText(QStringLiteral("loose"));
    copyText(QStringLiteral("pinned"));
    copyText(QStringLiteral("filed"));
    store().togglePin(*listed(QStringLiteral("pinned")));
    ASSERT_TRUE(settle());
    store().assign(*listed(QStringLiteral("filed")), store().pinboards().first().id);
    ASSERT_TRUE(settle());

    store().clearUnpinnedHistory();
    ASSERT_TRUE(settle());

    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("filed"), QStringLiteral("pinned")}));
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("filed")));
    EXPECT_EQ(store().storageStats().totalItems, 2);
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已清空未固定的剪贴板历史"));
}

// Layout, settings window and settings

TEST_F(AppStoreOperations, TogglingTheLayoutSavesItAndRelaysThePanelOut)
{
    attachWindows();
    store().toggleLayoutMode();
    EXPECT_EQ(store().settings().layoutMode, PanelLayoutMode::bottomDeck);
    EXPECT_EQ(AppSettings::load(m_fake.userDefaults()).layoutMode, PanelLayoutMode::bottomDeck);
    EXPECT_EQ(m_windowLog, QStringList{QStringLiteral("panel.relayout(bottomDeck,animated)")});
    EXPECT_FALSE(m_panel.isVisible()) << "a hidden panel stays hidden";

    store().toggleLayoutMode();
    EXPECT_EQ(store().settings().layoutMode, PanelLayoutMode::splitInspector);
}

TEST_F(AppStoreOperations, ShowSettingsHidesThePanelFirst)
{
    attachWindows();
    store().toggleMainPanel();
    m_windowLog.clear();
    store().showSettings();
    EXPECT_EQ(m_windowLog,
              (QStringList{QStringLiteral("panel.removeEventMonitors"), QStringLiteral("panel.orderOut"),
                           QStringLiteral("settings.showWindowAndActivate")}));
}

TEST_F(AppStoreOperations, AssigningEqualSettingsStillSavesAndChangesNothingElse)
{
    attachWindows();
    const QList<quint32> registered = m_fake.hotKeys().registrations().keys();
    const int writes = m_fake.userDefaults().writeCount(QString(AppSettings::settingsKey));
    int announcements = 0;
    QObject::connect(&store(), &AppStore::settingsChanged, [&] { ++announcements; });

    store().setSettings(store().settings());

    EXPECT_EQ(m_fake.userDefaults().writeCount(QString(AppSettings::settingsKey)), writes + 1);
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(m_fake.hotKeys().registrations().keys(), registered);
    EXPECT_TRUE(m_windowLog.isEmpty());
}

TEST_F(AppStoreOperations, ChangingOneHotKeyReregistersBoth)
{
    store();
    const QList<quint32> before = m_fake.hotKeys().registrations().keys();
    AppSettings settings = store().settings();
    const HotKeyCombo newStackKey{8, HotKeyCombo::commandModifier | HotKeyCombo::optionModifier};
    settings.toggleStackHotKey = newStackKey;
    store().setSettings(settings);

    const auto registrations = m_fake.hotKeys().registrations();
    ASSERT_EQ(registrations.size(), 2);
    EXPECT_TRUE(registrations.values().contains(HotKeyCombo::defaultTogglePanel));
    EXPECT_TRUE(registrations.values().contains(newStackKey));
    for (quint32 id : before)
        EXPECT_TRUE(m_fake.hotKeys().unregisterCalls().contains(id));
    EXPECT_FALSE(m_fake.hotKeys().simulatePress(HotKeyCombo::defaultToggleStack));
    ASSERT_TRUE(m_fake.hotKeys().simulatePress(newStackKey));
    EXPECT_TRUE(waitFor([&] { return store().isStackCollecting(); }));
}

TEST_F(AppStoreOperations, AHotKeyHeldByAnotherProgramStaysUnregistered)
{
    m_fake.hotKeys().takeByOtherClient(HotKeyCombo::defaultTogglePanel);
    store();
    const auto registrations = m_fake.hotKeys().registrations().values();
    EXPECT_EQ(registrations, QList<HotKeyCombo>{HotKeyCombo::defaultToggleStack});
}

TEST_F(AppStoreOperations, TheScreenSharingSettingReachesBothPanels)
{
    attachWindows();
    AppSettings settings = store().settings();
    settings.hideFromScreenSharing = true;
    store().setSettings(settings);
    EXPECT_EQ(m_windowLog, (QStringList{QStringLiteral("panel.sharing(none)"), QStringLiteral("stack.sharing(none)")}));

    m_windowLog.clear();
    settings.hideFromScreenSharing = false;
    store().setSettings(settings);
    EXPECT_EQ(m_windowLog,
              (QStringList{QStringLiteral("panel.sharing(readOnly)"), QStringLiteral("stack.sharing(readOnly)")}));
}

TEST_F(AppStoreOperations, SettingsSideEffectsSkipWindowsThatAreNotAttached)
{
    AppSettings settings = store().settings();
    settings.hideFromScreenSharing = true;
    settings.layoutMode = PanelLayoutMode::bottomDeck;
    store().setSettings(settings);
    EXPECT_EQ(store().settings(), settings);
    EXPECT_TRUE(m_windowLog.isEmpty());
}

// Donation card

TEST_F(AppStoreOperations, TheDonationCardShowsOnlyWithoutSearchTextUntilCompleted)
{
    struct Case {
        const char* name;
        QString query;
        bool shown;
    };
    const Case cases[] = {
        {"empty", QString(), true},
        {"spaces", QStringLiteral("  \n "), true},
        {"text", QStringLiteral("abc"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setSearchQuery(c.query);
        EXPECT_EQ(store().shouldShowDonationCard(), c.shown);
    }
    store().setSearchQuery(QString());
    store().setSelectedKindFilter(ClipboardItemKind::image);
    store().setActiveScope(ActiveScopeFilter::pinnedOnly());
    EXPECT_TRUE(store().shouldShowDonationCard()) << "filters do not matter";
}

TEST_F(AppStoreOperations, CompletingTheDonationMovesTheSelectionOffTheCard)
{
    copyText(QStringLiteral("second"));
    copyText(QStringLiteral("first"));
    store().setSelectedItemID(AppStore::donationSentinelID);

    store().completeDonationAndRemoveCard();

    EXPECT_FALSE(store().shouldShowDonationCard());
    EXPECT_TRUE(AppSettings::load(m_fake.userDefaults()).hasCompletedDonation);
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("first")));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("感谢赞赏支持 Tessarine！二维码卡片已移除"));
}

TEST_F(AppStoreOperations, CompletingTheDonationLeavesAnItemSelectionAlone)
{
    copyText(QStringLiteral("second"));
    copyText(QStringLiteral("first"));
    store().setSelectedItemID(idOf(QStringLiteral("second")));
    store().completeDonationAndRemoveCard();
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("second")));
}

TEST_F(AppStoreOperations, CompletingTheDonationWithAnEmptyListClearsTheCardSelection)
{
    store().setSelectedItemID(AppStore::donationSentinelID);
    store().completeDonationAndRemoveCard();
    EXPECT_EQ(store().selectedItemID(), std::nullopt);
}

}  // namespace
}  // namespace tessarine
