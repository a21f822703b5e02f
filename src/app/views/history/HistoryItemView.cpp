#include "app/views/history/HistoryItemView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/RelativeTimeText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEasingCurve>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>

#include <utility>

namespace tessarine {

HistoryItemView::HistoryItemView(AppStore& store, HistoryListModel& model, Qt::Orientation scrollAxis,
                                 int scrollDurationMs, const QEasingCurve& scrollCurve, QWidget* parent)
    : QListView(parent),
      m_store(&store),
      m_model(model),
      m_scroller(scrollAxis == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar(), scrollDurationMs,
                 scrollCurve, this),
      m_scrollAxis(scrollAxis),
      m_lastSelectedID(store.selectedItemID())
{
    setModel(&model);
    model.addView(*this);
    // The keyboard stays in the search field; the panel's keys move the selection.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::SinglePass);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The panel's backdrop shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);

    connect(&store, &AppStore::selectedItemIDChanged, this, &HistoryItemView::followSelection);
    // A reload can change which row shows the selection (the first item, say).
    connect(&store, &AppStore::itemsChanged, this, &HistoryItemView::followSelection);
    mirrorSelection();
}

QModelIndex HistoryItemView::indexAt(const QPoint& viewportPos) const
{
    const QModelIndex index = QListView::indexAt(viewportPos);
    if (!index.isValid() || !itemShape(index.row()).contains(viewportPos))
        return QModelIndex();
    return index;
}

void HistoryItemView::refreshTimes(const QDateTime& before, const QDateTime& now)
{
    const QRect view = viewport()->rect();
    if (view.isEmpty())
        return;
    const bool downwards = flow() == QListView::TopToBottom;
    // The first row in view; a gap between rows may sit at the very corner.
    int first = 0;
    for (int offset = 0; offset < 64; offset += 4) {
        const QModelIndex index =
            QListView::indexAt(view.topLeft() + (downwards ? QPoint(1, offset) : QPoint(offset, 1)));
        if (index.isValid()) {
            first = index.row();
            break;
        }
    }
    for (int row = first; row < m_model.rowCount(); ++row) {
        const QRect rect = visualRect(m_model.index(row));
        if (downwards ? rect.top() > view.bottom() : rect.left() > view.right())
            break;
        const ClipboardItemRecord* item = m_model.itemAt(row);
        if (item != nullptr && rect.intersects(view)
            && RelativeTimeText::format(item->lastUsedAt, before) != RelativeTimeText::format(item->lastUsedAt, now))
            viewport()->update(rect);
    }
}

bool HistoryItemView::isRowSelected(int row) const
{
    const QModelIndex index = m_model.index(row);
    return index.isValid() && selectionModel()->isSelected(index);
}

std::optional<QString> HistoryItemView::shownSelectedItemID() const
{
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (const ClipboardItemRecord* item = m_model.itemAt(index.row()))
            return item->id;
    }
    return std::nullopt;
}

void HistoryItemView::mirrorSelection()
{
    if (!m_store)
        return;
    const std::optional<QString>& selectedID = m_store->selectedItemID();
    const bool donationSelected = selectedID == AppStore::donationSentinelID && m_model.hasDonationRow();
    // The coordinator's selected item: the one with the selected id, else the first.
    int itemRow = selectedID ? m_model.rowOf(*selectedID) : -1;
    if (m_model.itemAt(itemRow) == nullptr)
        itemRow = m_model.firstItemRow();

    QItemSelection wanted;
    if (itemRow >= 0)
        wanted.select(m_model.index(itemRow), m_model.index(itemRow));
    if (donationSelected)
        wanted.select(m_model.index(0), m_model.index(0));
    selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    const QModelIndex current = donationSelected ? m_model.index(0) : m_model.index(itemRow);
    if (selectionModel()->currentIndex() != current)
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void HistoryItemView::followSelection()
{
    if (!m_store)
        return;
    mirrorSelection();
    selectionFollowed();
    viewport()->update();
    // The coordinator announces every assignment; only a real change scrolls.
    const std::optional<QString> selected = m_store->selectedItemID();
    if (selected == m_lastSelectedID)
        return;
    m_lastSelectedID = selected;
    if (selected && !selected->isEmpty())
        scrollToCentre(*selected, true);
}

void HistoryItemView::scrollToCentre(const QString& itemID, bool animated)
{
    // Hidden, the view does not have its real size yet (nor its rows the newest items):
    // centring now would leave the list scrolled when it opens.
    if (!isVisible()) {
        m_pendingCentre = itemID;
        return;
    }
    m_pendingCentre.reset();
    const int row = m_model.rowOf(itemID);
    if (row < 0)
        return;
    executeDelayedItemsLayout();
    const QRect shape = itemShape(row);
    if (m_scrollAxis == Qt::Vertical)
        m_scroller.scrollTo(verticalScrollBar()->value() + shape.center().y() - viewport()->height() / 2, animated);
    else
        m_scroller.scrollTo(horizontalScrollBar()->value() + shape.center().x() - viewport()->width() / 2, animated);
}

void HistoryItemView::showEvent(QShowEvent* event)
{
    // The rows were left as they were while the view was hidden: they, and the selection
    // on them, are brought in line before the first frame.
    if (m_model.isStale()) {
        m_model.catchUp();
        mirrorSelection();
    }
    QListView::showEvent(event);
    if (const std::optional<QString> pending = std::exchange(m_pendingCentre, std::nullopt))
        scrollToCentre(*pending, false);
}

void HistoryItemView::openContextMenu(const ClipboardItemRecord& item, const QPoint& globalPos)
{
    if (!m_menuFactory)
        return;
    if (m_menu)
        m_menu->close();
    QMenu* menu = m_menuFactory(item, this);
    if (menu == nullptr)
        return;
    m_menu = menu;
    menu->popup(globalPos);
}

void HistoryItemView::mousePressEvent(QMouseEvent* event)
{
    // Every click counts, also the first of a double click.
    if (event->button() == Qt::LeftButton && m_store) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            m_store->setSelectedItemID(index.data(HistoryListModel::ItemIDRole).toString());
    }
    event->accept();
}

void HistoryItemView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void HistoryItemView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_store)
        return;
    const int row = indexAt(event->position().toPoint()).row();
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

void HistoryItemView::mouseMoveEvent(QMouseEvent* event)
{
    // The hover is tracked by the view's own hover events, which also give the rows
    // their hovered state; a move is one more such event.
    QHoverEvent hover(QEvent::HoverMove, event->position(), event->globalPosition(), event->position(),
                      event->modifiers());
    QListView::viewportEvent(&hover);
    setHovered(indexAt(event->position().toPoint()).row());
    event->accept();
}

void HistoryItemView::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse-made menus arrive through the viewport, in its coordinates.
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse ? event->pos() : viewport()->mapFrom(this, event->pos());
    if (const ClipboardItemRecord* item = m_model.itemAt(indexAt(at).row())) {
        event->accept();
        openContextMenu(*item, event->globalPos());
        return;
    }
    event->ignore();
}

bool HistoryItemView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovered(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()).row());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHovered(-1);
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

bool HistoryItemView::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer on the donation row is on no item, however fast it came.
    if (event->type() == QEvent::Enter && m_model.hasDonationRow() && watched != nullptr
        && watched == indexWidget(m_model.index(0))) {
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
        viewportEvent(&leave);
    }
    return QListView::eventFilter(watched, event);
}

void HistoryItemView::keyPressEvent(QKeyEvent* event)
{
    // The standard keys move the current row; the coordinator's selection follows it.
    const QPersistentModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (m_store && after.isValid() && after != before)
        m_store->setSelectedItemID(after.data(HistoryListModel::ItemIDRole).toString());
}

void HistoryItemView::syncHoverWithPointer()
{
    const QPoint global = QCursor::pos();
    const QWidget* under = isVisible() ? QApplication::widgetAt(global) : nullptr;
    if (under == nullptr || (under != viewport() && !viewport()->isAncestorOf(under))) {
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
        viewportEvent(&leave);
        return;
    }
    const QPointF at = viewport()->mapFromGlobal(QPointF(global));
    QHoverEvent move(QEvent::HoverMove, at, QPointF(global), at);
    viewportEvent(&move);
}

void HistoryItemView::setHovered(int row)
{
    const ClipboardItemRecord* item = m_model.itemAt(row);
    const std::optional<QString> next = item ? std::optional<QString>(item->id) : std::nullopt;
    if (next == m_hoveredItemID)
        return;
    // One tracker sees every move, so the item left is always the one recorded.
    const std::optional<QString> previous = std::exchange(m_hoveredItemID, next);
    hoverChanged(previous, next);
    viewport()->update();
}

}  // namespace tessarine
