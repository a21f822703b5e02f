#pragma once

#include "app/views/history/HistoryItemView.h"

namespace tessarine {

class HistoryRowDelegate;
class SplitListDonationRowView;

/// The list layout's scrolling history list: one painted row per item, the donation
/// row's own widget first while it is listed. Selection, clicks, menu, hover and the
/// scroll to the selection (eased over 0.12 s) are the shared history view's.
class HistoryListView final : public HistoryItemView {
    Q_OBJECT
public:
    static constexpr int scrollDurationMs = 120;

    HistoryListView(AppStore& store, HistoryListModel& model, HistoryRowDelegate& delegate, QWidget* parent = nullptr);

    /// The row under `viewportPos` (its rounded rectangle, not the gaps); -1 for none.
    int rowAt(const QPoint& viewportPos) const { return indexAt(viewportPos).row(); }
    /// The rounded rectangle of `row`, in viewport coordinates.
    QRect rowRectInViewport(int row) const;

    /// The widget of the donation row; none while the row is not listed.
    SplitListDonationRowView* donationRow() const;

protected:
    QRect itemShape(int row) const override { return rowRectInViewport(row); }
    void selectionFollowed() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    void placeDonationRow();

    HistoryRowDelegate& m_delegate;
};

}  // namespace tessarine
