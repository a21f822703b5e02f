#pragma once

#include "app/views/history/EasedScroller.h"
#include "core/models/ClipboardModels.h"

#include <QListView>
#include <QMenu>
#include <QPointer>

#include <optional>

class QPropertyAnimation;

namespace tessarine {

class AppStore;
class HistoryListModel;
class HistoryRowDelegate;
class SplitListDonationRowView;

/// The list layout's scrolling history list. The coordinator's selection is the only
/// selection: a click sets it, a double click sets it and pastes, a right click opens
/// the context menu of the clicked item, and the list scrolls the selected row to its
/// centre (eased over 0.12 s) whenever the selection really changes.
class HistoryListView final : public QListView {
    Q_OBJECT
public:
    static constexpr int scrollDurationMs = 120;

    HistoryListView(AppStore& store, HistoryListModel& model, HistoryRowDelegate& delegate,
                    QWidget* parent = nullptr);

    /// The row under `viewportPos` (its rounded rectangle, not the gaps); -1 for none.
    int rowAt(const QPoint& viewportPos) const;
    /// The rounded rectangle of `row`, in viewport coordinates.
    QRect rowRectInViewport(int row) const;

    /// Scrolls so that the row of `itemID` sits in the vertical centre.
    void scrollToCentre(const QString& itemID, bool animated);
    /// True while the scroll to the selection is under way.
    bool isScrollAnimating() const;
    /// Where the running or last scroll to the selection ends.
    int scrollTarget() const { return m_scroller.target(); }

    const std::optional<QString>& hoveredItemID() const;
    /// The open context menu, if any.
    QMenu* contextMenu() const { return m_menu; }
    /// The widget of the donation row; none while the row is not listed.
    SplitListDonationRowView* donationRow() const;

Q_SIGNALS:
    /// A secondary click on the row of `item`.
    void contextMenuRequested(const tessarine::ClipboardItemRecord& item, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    friend class SplitInspectorLayoutView;
    void setHovered(int row);
    void followSelection();
    void placeDonationRow();
    void setContextMenu(QMenu* menu) { m_menu = menu; }

    QPointer<AppStore> m_store;
    HistoryListModel& m_model;
    HistoryRowDelegate& m_delegate;
    std::optional<QString> m_lastSelectedID;
    EasedScroller m_scroller;
    QPointer<QMenu> m_menu;
};

}  // namespace tessarine
