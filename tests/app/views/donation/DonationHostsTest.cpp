#include "app/views/donation/BottomDeckDonationCardView.h"
#include "app/coordinator/SettingsServices.h"
#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/detail/ItemDetailView.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/donation/DonationButton.h"
#include "app/views/donation/DonationSymbolLabel.h"
#include "app/views/donation/DonationViewParts.h"
#include "app/views/settings/SettingsView.h"
#include "app/views/donation/SplitListDonationRowView.h"
#include "app/views/ListLayoutFixture.h"
#include "support/PrintTo.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

namespace tessarine {
namespace {

const QString kDoneToast = QStringLiteral("感谢赞赏支持 Tessarine！二维码卡片已移除");

/// When the coordinator shows the donation card: never once completed, and only while
/// the search text is blank.
struct ShownCase {
    const char* name;
    bool completed;
    QString search;
    bool shown;
    friend void PrintTo(const ShownCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const ShownCase kShownCases[] = {
    {"NotCompletedNoSearch", false, QString(), true},
    {"NotCompletedBlankSearch", false, QStringLiteral("  \t "), true},
    {"NotCompletedSearching", false, QStringLiteral("ent"), false},
    {"CompletedNoSearch", true, QString(), false},
    {"CompletedSearching", true, QStringLiteral("ent"), false},
};

class DonationHostsTest : public DeckLayoutTest {
protected:
    /// Index widgets of removed rows go once control is back in the event loop.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void setSearch(const QString& text) { store().setSearchQuery(text); }

    DonationFullShowcaseView* inspectorShowcase()
    {
        return view().rightDetailView().findChild<DonationFullShowcaseView*>();
    }
};

// MARK: List layout

class ListDonationRowShown : public DonationHostsTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ListDonationRowShown, FollowsTheCompletionAndTheSearchText)
{
    const ShownCase& c = GetParam();
    addText(QStringLiteral("entry one"));
    addText(QStringLiteral("entry two"));
    showDonationCard(!c.completed);
    setSearch(c.search);
    view();
    settle();
    SplitListDonationRowView* row = list().donationRow();
    EXPECT_EQ(row != nullptr, c.shown);
    EXPECT_EQ(model().hasDonationRow(), c.shown);
    if (row) {
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->geometry(), list().rowRectInViewport(0)) << "the widget lies on the first row";
    }
    // Turning the condition around brings the row in or takes it away, on the same view.
    showDonationCard(c.completed ? true : !c.shown);
    setSearch(c.shown ? QStringLiteral("entry") : QString());
    settle();
    EXPECT_EQ(list().donationRow() != nullptr, !c.shown);
}

INSTANTIATE_TEST_SUITE_P(All, ListDonationRowShown, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DonationHostsTest, TheListRowSelectsTheDonationAndTheInspectorShowsTheShowcase)
{
    const ClipboardItemRecord first = addText(QStringLiteral("newest"));
    showDonationCard(true);
    view();
    SplitListDonationRowView* row = list().donationRow();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(inspectorShowcase(), nullptr);

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));

    EXPECT_EQ(store().selectedItemID(), AppStore::donationSentinelID);
    EXPECT_TRUE(row->isSelected());
    EXPECT_NEAR(row->backgroundOpacity(), 0.2, 1e-9);
    // The first item shows selected too: it is the coordinator's selected item.
    EXPECT_TRUE(list().isRowSelected(model().rowOf(first.id)));
    DonationFullShowcaseView* showcase = inspectorShowcase();
    ASSERT_NE(showcase, nullptr);
    // The inspector shows new content from the event loop.
    EXPECT_TRUE(::waitFor([&] { return showcase->isVisible(); }));
    EXPECT_GE(showcase->width(), 400);
    EXPECT_TRUE(showcase->completeButton()->isVisible());

    // A search hides the card; the same selection then shows the first item's details.
    setSearch(QStringLiteral("new"));
    settle();
    EXPECT_EQ(list().donationRow(), nullptr);
    EXPECT_EQ(inspectorShowcase(), nullptr);
    EXPECT_EQ(view().rightDetailView().showing(), ItemDetailView::Showing::item);
}

TEST_F(DonationHostsTest, TheListRowsButtonCompletesTheDonationAndTheRowGoes)
{
    addText(QStringLiteral("older"));
    const ClipboardItemRecord newest = addText(QStringLiteral("newest"));
    showDonationCard(true);
    view();
    store().setSelectedItemID(AppStore::donationSentinelID);
    SplitListDonationRowView* row = list().donationRow();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isSelected()) << "the owner passes the selection on";

    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    settle();

    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_EQ(store().toastMessage(), kDoneToast);
    EXPECT_EQ(list().donationRow(), nullptr);
    EXPECT_FALSE(model().hasDonationRow());
    EXPECT_EQ(store().selectedItemID(), newest.id);
    EXPECT_EQ(inspectorShowcase(), nullptr);

    // Turning the setting off again in the settings brings the row back.
    showDonationCard(true);
    settle();
    ASSERT_NE(list().donationRow(), nullptr);
    EXPECT_FALSE(list().donationRow()->isSelected());
}

TEST_F(DonationHostsTest, AnEmptyHistoryListsOnlyTheDonationRow)
{
    showDonationCard(true);
    view();
    EXPECT_EQ(model().rowCount(), 1);
    ASSERT_NE(list().donationRow(), nullptr);
    QTest::mouseClick(list().donationRow(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(store().selectedItemID(), AppStore::donationSentinelID);
    EXPECT_NE(inspectorShowcase(), nullptr);
}

// MARK: Card deck

class DeckDonationCardShown : public DonationHostsTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(DeckDonationCardShown, FollowsTheCompletionAndTheSearchText)
{
    const ShownCase& c = GetParam();
    addText(QStringLiteral("entry one"));
    showDonationCard(!c.completed);
    setSearch(c.search);
    deck();
    settle();
    auto* card = qobject_cast<BottomDeckDonationCardView*>(deck().donationCard());
    EXPECT_EQ(card != nullptr, c.shown);
    if (card) {
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->geometry(), deck().cardRect(0));
        EXPECT_EQ(card->width(), 286);
        EXPECT_FALSE(card->showZoomPopover()) << "a new card starts with its popover closed";
    }
    showDonationCard(c.completed ? true : !c.shown);
    setSearch(c.shown ? QStringLiteral("entry") : QString());
    settle();
    EXPECT_EQ(deck().donationCard() != nullptr, !c.shown);
}

INSTANTIATE_TEST_SUITE_P(All, DeckDonationCardShown, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DonationHostsTest, AClickOnTheDeckDonationCardLeavesTheSelectionAlone)
{
    const ClipboardItemRecord item = addText(QStringLiteral("only"));
    showDonationCard(true);
    store().setSelectedItemID(item.id);
    auto* card = qobject_cast<BottomDeckDonationCardView*>(deck().donationCard());
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 4));
    QTest::mouseDClick(card, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(store().selectedItemID(), item.id);
    EXPECT_EQ(deck().cardLook(0).scale, 1.0);
}

TEST_F(DonationHostsTest, CompletingInTheDeckPopoverTakesTheCardAndThePopoverAway)
{
    addText(QStringLiteral("only"));
    showDonationCard(true);
    QPointer<BottomDeckDonationCardView> card = qobject_cast<BottomDeckDonationCardView*>(deck().donationCard());
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->tileRect(DonationPaymentChannel::wechat).center().toPoint());
    QPointer<DonationZoomPopover> popover = card->zoomPopover();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->isVisible());

    QTest::mouseClick(popover->showcase()->completeButton(), Qt::LeftButton);
    settle();

    EXPECT_EQ(store().toastMessage(), kDoneToast);
    EXPECT_TRUE(card.isNull());
    EXPECT_TRUE(popover.isNull());
    EXPECT_EQ(deck().donationCard(), nullptr);
}

TEST_F(DonationHostsTest, TheDeckCardsRemoveButtonCompletesTheDonation)
{
    addText(QStringLiteral("only"));
    showDonationCard(true);
    auto* card = qobject_cast<BottomDeckDonationCardView*>(deck().donationCard());
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_EQ(store().toastMessage(), kDoneToast);
    EXPECT_EQ(deck().donationCard(), nullptr);
}

// MARK: Settings

TEST_F(DonationHostsTest, TheAboutTabsShowcaseOnlyCompletesAndStaysWithItsThanks)
{
    addText(QStringLiteral("an item"));
    showDonationCard(true);
    SettingsView settings(store(), store().settingsServices());
    settings.resize(720, 640);
    settings.showTab(SettingsView::Tab::about);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    auto* showcase = settings.donationShowcaseSlot().findChild<DonationFullShowcaseView*>();
    ASSERT_NE(showcase, nullptr);
    EXPECT_TRUE(::waitFor([&] { return showcase->isVisible(); }));
    EXPECT_TRUE(showcase->completeButton()->isVisible());
    EXPECT_FALSE(showcase->thanksLabel()->isVisible());
    EXPECT_GE(showcase->height(), showcase->heightForWidth(showcase->width()) - 1) << "not squeezed";

    QTest::mouseClick(showcase->completeButton(), Qt::LeftButton);

    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_EQ(store().toastMessage(), kDoneToast);
    EXPECT_EQ(settings.donationShowcaseSlot().findChild<DonationFullShowcaseView*>(), showcase) << "it stays";
    EXPECT_TRUE(showcase->isVisible());
    EXPECT_FALSE(showcase->completeButton()->isVisible());
    EXPECT_TRUE(showcase->thanksLabel()->isVisible());
    auto* toggle = settings.findChild<QCheckBox*>(QStringLiteral("hasCompletedDonation"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());

    // Switching the toggle off shows the button (and, in the panel, the card) again.
    toggle->click();
    EXPECT_FALSE(store().settings().hasCompletedDonation);
    EXPECT_TRUE(showcase->completeButton()->isVisible());
    EXPECT_TRUE(store().shouldShowDonationCard());
}

}  // namespace
}  // namespace tessarine
