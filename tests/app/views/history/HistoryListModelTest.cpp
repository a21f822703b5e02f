#include "app/views/ListLayoutFixture.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

namespace tessarine {
namespace {

class HistoryListModelTest : public ListLayoutTest {};

QStringList rowIDs(const HistoryListModel& model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row).data(HistoryListModel::ItemIDRole).toString());
    return ids;
}

QStringList storeIDs(AppStore& store)
{
    QStringList ids;
    for (const ClipboardItemRecord& item : store.items())
        ids.append(item.id);
    return ids;
}

TEST_F(HistoryListModelTest, FollowsEveryKindOfReloadUnderTheModelTester)
{
    for (int i = 0; i < 6; ++i)
        addText(QStringLiteral("item %1").arg(i));
    HistoryListModel model(store());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rowIDs(model), storeIDs(store()));

    addText(QStringLiteral("newest"));  // insert at the top
    EXPECT_EQ(rowIDs(model), storeIDs(store()));
    store().deleteItem(store().items().at(3));  // remove from the middle
    EXPECT_EQ(rowIDs(model), storeIDs(store()));
    m_fake.clock().advance(60);
    store().database().markItemUsed(store().items().last().id);  // the last one moves to the top
    store().refreshItems(true);
    EXPECT_EQ(rowIDs(model), storeIDs(store()));
    store().setSearchQuery(QStringLiteral("item"));  // filter: rows leave
    EXPECT_EQ(rowIDs(model), storeIDs(store()));
    store().setSearchQuery(QString());  // and come back, in order
    EXPECT_EQ(rowIDs(model), storeIDs(store()));
    showDonationCard(true);  // the donation row comes first
    EXPECT_EQ(rowIDs(model), QStringList{AppStore::donationSentinelID} + storeIDs(store()));
    store().setSearchQuery(QStringLiteral("  item 2 "));  // a search hides it again
    EXPECT_EQ(rowIDs(model), storeIDs(store()));
    store().clearUnpinnedHistory();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(HistoryListModelTest, AnItemKeepsItsRowAcrossReloads)
{
    const ClipboardItemRecord kept = addText(QStringLiteral("kept"));
    const ClipboardItemRecord other = addText(QStringLiteral("other"));
    HistoryListModel model(store());
    QPersistentModelIndex index = model.index(model.rowOf(kept.id));
    ASSERT_TRUE(index.isValid());
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    addText(QStringLiteral("newer"));
    EXPECT_EQ(index.data(HistoryListModel::ItemIDRole).toString(), kept.id);
    store().deleteItem(other);
    EXPECT_EQ(index.data(HistoryListModel::ItemIDRole).toString(), kept.id);
    m_fake.clock().advance(60);
    store().database().markItemUsed(kept.id);
    store().refreshItems(true);
    EXPECT_EQ(index.row(), 0);
    EXPECT_EQ(index.data(HistoryListModel::ItemIDRole).toString(), kept.id);
    store().rename(kept, QStringLiteral("renamed"));
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("renamed"));
    EXPECT_EQ(resets, 0);
}

TEST_F(HistoryListModelTest, TheDonationRowDoesNotCountAsAPosition)
{
    const ClipboardItemRecord older = addText(QStringLiteral("older"));
    const ClipboardItemRecord newer = addText(QStringLiteral("newer"));
    showDonationCard(true);
    HistoryListModel model(store());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(model.isDonationRow(0));
    EXPECT_EQ(model.itemAt(0), nullptr);
    EXPECT_EQ(model.itemPosition(0), -1);
    EXPECT_EQ(model.itemPosition(1), 0);
    EXPECT_EQ(model.itemAt(1)->id, newer.id);
    EXPECT_EQ(model.itemPosition(2), 1);
    EXPECT_EQ(model.itemAt(2)->id, older.id);
    EXPECT_EQ(model.index(2).data(HistoryListModel::ItemPositionRole).toInt(), 1);
}

TEST_F(HistoryListModelTest, AChangedRecordRepaintsOnlyItsRow)
{
    addText(QStringLiteral("a"));
    const ClipboardItemRecord b = addText(QStringLiteral("b"));
    addText(QStringLiteral("c"));
    HistoryListModel model(store());
    QList<std::pair<int, int>> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        changed.append({from.row(), to.row()});
    });
    store().togglePin(b);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first(), std::make_pair(model.rowOf(b.id), model.rowOf(b.id)));
    EXPECT_TRUE(model.itemAt(model.rowOf(b.id))->isPinned);
}

}  // namespace
}  // namespace tessarine
