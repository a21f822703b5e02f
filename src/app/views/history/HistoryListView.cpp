#include "app/views/history/HistoryListView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/donation/SplitListDonationRowView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryRowDelegate.h"

#include <QEasingCurve>

namespace tessarine {

HistoryListView::HistoryListView(AppStore& store, HistoryListModel& model, HistoryRowDelegate& delegate,
                                 QWidget* parent)
    : HistoryItemView(store, model, Qt::Vertical, scrollDurationMs, QEasingCurve(QEasingCurve::OutCubic), parent),
      m_delegate(delegate)
{
    setItemDelegate(&delegate);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The sidebar colour is painted behind the list.
    setStyleSheet(QStringLiteral(
        "QListView { background: transparent; border: none; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 1px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 0.45); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    placeDonationRow();
}

SplitListDonationRowView* HistoryListView::donationRow() const
{
    if (!historyModel().hasDonationRow())
        return nullptr;
    return qobject_cast<SplitListDonationRowView*>(indexWidget(historyModel().index(0)));
}

void HistoryListView::placeDonationRow()
{
    HistoryListModel& model = historyModel();
    if (!m_store || !model.hasDonationRow() || indexWidget(model.index(0)) != nullptr)
        return;
    QPointer<AppStore> store = m_store;
    auto* row =
        new SplitListDonationRowView(*m_store, m_store->selectedItemID() == AppStore::donationSentinelID, [store] {
            if (store)
                store->setSelectedItemID(AppStore::donationSentinelID);
        });
    m_delegate.setDonationRowHeight(row->sizeHint().height());
    setIndexWidget(model.index(0), row);
}

void HistoryListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    HistoryItemView::rowsInserted(parent, start, end);
    if (start == 0)
        placeDonationRow();
}

QRect HistoryListView::rowRectInViewport(int row) const
{
    const QModelIndex index = historyModel().index(row);
    if (!index.isValid())
        return QRect();
    return m_delegate.rowRect(visualRect(index), index).toAlignedRect();
}

void HistoryListView::selectionFollowed()
{
    if (SplitListDonationRowView* row = donationRow())
        row->setSelected(m_store && m_store->selectedItemID() == AppStore::donationSentinelID);
}

}  // namespace tessarine
