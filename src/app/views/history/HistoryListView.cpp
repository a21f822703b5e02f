#include "app/views/history/HistoryListView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/donation/SplitListDonationRowView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace tessarine {

HistoryListView::HistoryListView(AppStore& store, HistoryListModel& model, HistoryRowDelegate& delegate,
                                 QWidget* parent)
    : QListView(parent)
    , m_store(&store)
    , m_model(model)
    , m_delegate(delegate)
    , m_lastSelectedID(store.selectedItemID())
    , m_scroller(verticalScrollBar(), scrollDurationMs, QEasingCurve::OutCubic, this)
{
    setModel(&model);
    setItemDelegate(&delegate);
    // The keyboard stays in the search field; the panel's keys move the selection.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::SinglePass);
    // The sidebar colour is painted behind the list.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral(
        "QListView { background: transparent; border: none; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 1px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 0.45); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));

    connect(&store, &AppStore::selectedItemIDChanged, this, &HistoryListView::followSelection);
    connect(&store, &AppStore::itemsChanged, viewport(), qOverload<>(&QWidget::update));

    placeDonationRow();
}

SplitListDonationRowView* HistoryListView::donationRow() const
{
    if (!m_model.hasDonationRow())
        return nullptr;
    return qobject_cast<SplitListDonationRowView*>(indexWidget(m_model.index(0)));
}

void HistoryListView::placeDonationRow()
{
    if (!m_store || !m_model.hasDonationRow() || indexWidget(m_model.index(0)) != nullptr)
        return;
    QPointer<AppStore> store = m_store;
    auto* row = new SplitListDonationRowView(*m_store, m_store->selectedItemID() == AppStore::donationSentinelID,
                                             [store] {
                                                 if (store)
                                                     store->setSelectedItemID(AppStore::donationSentinelID);
                                             });
    m_delegate.setDonationRowHeight(row->sizeHint().height());
    setIndexWidget(m_model.index(0), row);
}

void HistoryListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    if (start == 0)
        placeDonationRow();
}

bool HistoryListView::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer on the donation row is on no item row, however fast it came.
    if (event->type() == QEvent::Enter && watched == donationRow())
        setHovered(-1);
    return QListView::eventFilter(watched, event);
}

int HistoryListView::rowAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return -1;
    return rowRectInViewport(index.row()).contains(viewportPos) ? index.row() : -1;
}

QRect HistoryListView::rowRectInViewport(int row) const
{
    const QModelIndex index = m_model.index(row);
    if (!index.isValid())
        return QRect();
    return m_delegate.rowRect(visualRect(index), row).toAlignedRect();
}

void HistoryListView::scrollToCentre(const QString& itemID, bool animated)
{
    const int row = m_model.rowOf(itemID);
    if (row < 0)
        return;
    const QRect rect = rowRectInViewport(row);
    m_scroller.scrollTo(verticalScrollBar()->value() + rect.center().y() - viewport()->height() / 2, animated);
}

bool HistoryListView::isScrollAnimating() const
{
    return m_scroller.isAnimating();
}

const std::optional<QString>& HistoryListView::hoveredItemID() const
{
    return m_delegate.hoveredItemID();
}

void HistoryListView::followSelection()
{
    if (!m_store)
        return;
    const std::optional<QString> selected = m_store->selectedItemID();
    if (SplitListDonationRowView* row = donationRow())
        row->setSelected(selected == AppStore::donationSentinelID);
    viewport()->update();
    // The coordinator announces every assignment; only a real change scrolls.
    if (selected == m_lastSelectedID)
        return;
    m_lastSelectedID = selected;
    if (!selected || selected->isEmpty())
        return;
    scrollToCentre(*selected, true);
}

void HistoryListView::mousePressEvent(QMouseEvent* event)
{
    // Every click counts, also the first of a double click.
    if (event->button() == Qt::LeftButton && m_store) {
        const int row = rowAt(event->position().toPoint());
        if (row >= 0) {
            const QModelIndex index = m_model.index(row);
            m_store->setSelectedItemID(index.data(HistoryListModel::ItemIDRole).toString());
        }
    }
    event->accept();
}

void HistoryListView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void HistoryListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_store)
        return;
    const int row = rowAt(event->position().toPoint());
    const ClipboardItemRecord* item = m_model.itemAt(row);
    if (item == nullptr) {
        if (m_model.isDonationRow(row))
            m_store->setSelectedItemID(AppStore::donationSentinelID);
        return;
    }
    const ClipboardItemRecord copy = *item;
    m_store->setSelectedItemID(copy.id);
    m_store->pasteItem(copy, false, false);
}

void HistoryListView::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(rowAt(event->position().toPoint()));
    event->accept();
}

void HistoryListView::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse-made menus arrive through the viewport, in its coordinates.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos() : viewport()->mapFrom(this, event->pos());
    const int row = rowAt(at);
    if (const ClipboardItemRecord* item = m_model.itemAt(row)) {
        event->accept();
        Q_EMIT contextMenuRequested(*item, event->globalPos());
        return;
    }
    event->ignore();
}

bool HistoryListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        setHovered(-1);
    return QListView::viewportEvent(event);
}

void HistoryListView::keyPressEvent(QKeyEvent* event)
{
    // The panel's key map drives the selection; the list adds no keys of its own.
    QWidget::keyPressEvent(event);
}

void HistoryListView::setHovered(int row)
{
    const std::optional<QString> previous = m_delegate.hoveredItemID();
    const ClipboardItemRecord* item = m_model.itemAt(row);
    if (item != nullptr) {
        if (previous == item->id)
            return;
        m_delegate.setHoveredItemID(item->id);
    } else {
        // One tracker sees every move, so the row left is always the one recorded.
        if (!previous)
            return;
        m_delegate.setHoveredItemID(std::nullopt);
    }
    viewport()->update();
}

}  // namespace tessarine
