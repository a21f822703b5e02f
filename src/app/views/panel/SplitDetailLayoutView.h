#pragma once

#include "app/views/history/ItemRenameSheet.h"
#include "core/models/ClipboardModels.h"

#include <QPointer>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace tessarine {

class AppStore;
class Clock;
class ItemDetailView;
class HistoryListModel;
class HistoryListView;
class HistoryRowDelegate;
class ItemThumbnailCache;
class Pasteboard;

/// The list layout of the clipboard panel: the scrolling history list (348 wide) on
/// the left, a hairline, and the detail view of the selected item on the right. Reads
/// everything from the coordinator and sends every action to it; keeps only its own
/// view state (the item being renamed, the draft title, the row under the pointer).
class SplitDetailLayoutView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int listWidth = 348;

    /// `model` and `thumbnails` are the panel's, shared with the other layout.
    SplitDetailLayoutView(AppStore& store, const Clock& clock, Pasteboard& pasteboard, HistoryListModel& model,
                          ItemThumbnailCache& thumbnails, QWidget* parent = nullptr);
    ~SplitDetailLayoutView() override;

    HistoryListView& leftItemList() const { return *m_list; }
    ItemDetailView& rightDetailView() const { return *m_detail; }
    HistoryListModel& listModel() const { return m_model; }
    HistoryRowDelegate& rowDelegate() const { return *m_delegate; }
    ItemThumbnailCache& thumbnails() const { return m_thumbnails; }

    /// Opens the context menu of `item` (as a secondary click on its row does).
    void openContextMenu(const ClipboardItemRecord& item, const QPoint& globalPos);
    /// Starts renaming `item`: the draft is its title (or empty) and the sheet opens.
    void beginRename(const ClipboardItemRecord& item);

    const std::optional<ClipboardItemRecord>& renamingItem() const { return m_renamingItem; }
    const QString& draftTitle() const { return m_draftTitle; }
    ItemRenameSheet* renameSheet() const { return m_sheet; }
    /// Whether the relative times are being kept current (only while shown).
    bool isRefreshingTimes() const { return m_timeRefresh.isActive(); }
    /// Repaints the rows whose relative time has changed since the last refresh (or the
    /// showing); the refresh timer's tick.
    void refreshShownTimes();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void endRename();

    QPointer<AppStore> m_store;
    HistoryListModel& m_model;
    ItemThumbnailCache& m_thumbnails;
    HistoryRowDelegate* m_delegate;
    HistoryListView* m_list;
    ItemDetailView* m_detail;
    std::optional<ClipboardItemRecord> m_renamingItem;
    QString m_draftTitle;
    QPointer<ItemRenameSheet> m_sheet;
    const Clock& m_timeSource;
    QTimer m_timeRefresh;
    QDateTime m_timesShownAt;
};

}  // namespace tessarine
