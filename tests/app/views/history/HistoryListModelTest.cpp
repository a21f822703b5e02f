#include "app/views/ListLayoutFixture.h"

#include <QAbstractItemModelTester>
#include <QEvent>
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
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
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
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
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
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    EXPECT_EQ(index.data(HistoryListModel::ItemIDRole).toString(), kept.id);
    m_fake.clock().advance(60);
    store().database().markItemUsed(kept.id);
    store().refreshItems(true);
    EXPECT_EQ(index.row(), 0);
    EXPECT_EQ(index.data(HistoryListModel::ItemIDRole).toString(), kept.id);
    store().rename(kept, QStringLiteral("renamed"));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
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
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first(), std::make_pair(model.rowOf(b.id), model.rowOf(b.id)));
    EXPECT_TRUE(model.itemAt(model.rowOf(b.id))->isPinned);
}

// Both layouts over one model, as in the panel.
class HiddenHistoryViewTest : public DeckLayoutTest {
protected:
    /// What the view showed in its first frame: the rows, and the item it showed selected.
    struct FirstFrame {
        QStringList rows;
        std::optional<QString> selected;
        int paints = 0;
    };

    /// Records the rows and the shown selection as the view's viewport first paints.
    class FirstPaintProbe final : public QObject {
    public:
        FirstPaintProbe(HistoryItemView& view, HistoryListModel& model, FirstFrame& frame)
            : m_view(view), m_model(model), m_frame(frame)
        {
            view.viewport()->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && m_frame.paints++ == 0) {
                m_frame.rows = rowIDs(m_model);
                m_frame.selected = m_view.shownSelectedItemID();
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        HistoryItemView& m_view;
        HistoryListModel& m_model;
        FirstFrame& m_frame;
    };

    /// Copies made while `shown` is hidden leave the rows alone; its first frame after
    /// showing again lists them with the newest selected.
    void checkHiddenCopies(QWidget& shown, HistoryItemView& list)
    {
        addText(QStringLiteral("first"));
        addText(QStringLiteral("second"));
        ASSERT_EQ(rowIDs(model()), storeIDs(store()));
        shown.hide();
        const QStringList before = rowIDs(model());
        int inserted = 0;
        QObject counting;
        QObject::connect(&model(), &QAbstractItemModel::rowsInserted, &counting, [&] { ++inserted; });

        const ClipboardItemRecord newer = addText(QStringLiteral("newer"));
        const ClipboardItemRecord newest = addText(QStringLiteral("newest"));
        EXPECT_EQ(rowIDs(model()), before) << "a hidden view's rows follow no copy";
        EXPECT_EQ(inserted, 0);
        EXPECT_TRUE(model().isStale());
        ASSERT_EQ(store().selectedItemID(), newest.id);

        FirstFrame frame;
        FirstPaintProbe probe(list, model(), frame);
        shown.show();
        ASSERT_TRUE(waitFor([&] { return frame.paints > 0; }));
        EXPECT_EQ(frame.rows, storeIDs(store()));
        EXPECT_EQ(frame.rows.value(0), newest.id);
        EXPECT_EQ(frame.rows.value(1), newer.id);
        EXPECT_EQ(frame.selected, newest.id);
        EXPECT_FALSE(model().isStale());
        EXPECT_EQ(inserted, 2);
    }
};

TEST_F(HiddenHistoryViewTest, TheListFollowsCopiesMadeWhileHiddenFromItsFirstFrame)
{
    checkHiddenCopies(view(), list());
}

TEST_F(HiddenHistoryViewTest, TheDeckFollowsCopiesMadeWhileHiddenFromItsFirstFrame)
{
    checkHiddenCopies(deck(), deck());
}

TEST_F(HiddenHistoryViewTest, AShownViewKeepsTheRowsCurrentAtEveryCopy)
{
    view();
    addText(QStringLiteral("one"));
    EXPECT_EQ(rowIDs(model()), storeIDs(store()));
    EXPECT_FALSE(model().isStale());
}

}  // namespace
}  // namespace tessarine
