#pragma once

#include "app/views/history/EasedScroller.h"
#include "core/models/ClipboardModels.h"

#include <QListView>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <optional>

class QEasingCurve;

namespace tessarine {

class AppStore;
class HistoryListModel;

/// What both history layouts share, over the panel's one history model. The view's
/// selection mirrors the coordinator's: the selected item's row is selected (the first
/// item's while the donation row or nothing is), and the coordinator's choice is the
/// current row. A press on an item selects it, a double click selects and pastes it, a
/// secondary click opens that item's menu, the pointer hovers one item at a time (its
/// shape, not the gaps around it), and a real change of the selection scrolls the
/// selected row to the centre, eased; a view that is not shown does that when it shows.
/// Main thread.
class HistoryItemView : public QListView {
    Q_OBJECT
public:
    /// Builds the menu of `item`, parented to `parent`; null for none.
    using MenuFactory = std::function<QMenu*(const ClipboardItemRecord& item, QWidget* parent)>;

    HistoryListModel& historyModel() const { return m_model; }

    /// The row whose item shape is under `viewportPos`; invalid for none (also the gaps).
    QModelIndex indexAt(const QPoint& viewportPos) const override;

    /// Whether `row` shows the selected look.
    bool isRowSelected(int row) const;
    /// The item whose row shows the selected look; none while nothing is listed.
    std::optional<QString> shownSelectedItemID() const;
    const std::optional<QString>& hoveredItemID() const { return m_hoveredItemID; }
    /// Hovers the row under the pointer as it is now, or none when the pointer is not on
    /// the list: after a window above it (a sheet) took the pointer's moves and leaves.
    void syncHoverWithPointer();

    /// Repaints the rows in view whose relative time reads differently at `now` than at
    /// `before`; a shown list left alone repaints nothing else.
    void refreshTimes(const QDateTime& before, const QDateTime& now);

    /// Opens the menu of `item` at `globalPos`, closing one still open.
    void openContextMenu(const ClipboardItemRecord& item, const QPoint& globalPos);
    void setContextMenuFactory(MenuFactory factory) { m_menuFactory = std::move(factory); }
    /// The open context menu, if any.
    QMenu* contextMenu() const { return m_menu; }

    /// Scrolls so that the row of `itemID` (an item or the donation row) is centred;
    /// while the view is not shown, it is centred (at once) when it shows.
    void scrollToCentre(const QString& itemID, bool animated);
    /// True while the scroll to the selection is under way.
    bool isScrollAnimating() const { return m_scroller.isAnimating(); }
    /// Where the running or last scroll to the selection ends.
    int scrollTarget() const { return m_scroller.target(); }

protected:
    HistoryItemView(AppStore& store, HistoryListModel& model, Qt::Orientation scrollAxis, int scrollDurationMs,
                    const QEasingCurve& scrollCurve, QWidget* parent);

    /// The shape of the item of `row` (not the gaps around it), in viewport coordinates.
    virtual QRect itemShape(int row) const = 0;
    /// After the view's selection followed the coordinator's (on every announcement).
    virtual void selectionFollowed() {}
    /// The pointer moved from the item `previous` to the item `current`.
    virtual void hoverChanged(const std::optional<QString>& previous, const std::optional<QString>& current)
    {
        Q_UNUSED(previous);
        Q_UNUSED(current);
    }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    EasedScroller& scroller() { return m_scroller; }

    QPointer<AppStore> m_store;

private:
    void followSelection();
    void mirrorSelection();
    void setHovered(int row);

    HistoryListModel& m_model;
    EasedScroller m_scroller;
    Qt::Orientation m_scrollAxis;
    MenuFactory m_menuFactory;
    QPointer<QMenu> m_menu;
    std::optional<QString> m_hoveredItemID;
    /// The selection as last seen, for scrolling only on a real change.
    std::optional<QString> m_lastSelectedID;
    /// The row to centre once the view shows.
    std::optional<QString> m_pendingCentre;
};

}  // namespace tessarine
