#pragma once

#include "app/views/history/DeckCardContent.h"
#include "app/views/history/DeckCardLook.h"
#include "app/views/history/HistoryItemView.h"

#include <QElapsedTimer>
#include <QHash>
#include <QDateTime>
#include <QTimer>

#include <optional>

namespace tessarine {

class Clock;
class DeckCardDelegate;
class ItemThumbnailCache;

/// The card-deck history layout: one row of cards that scrolls sideways, the donation
/// card first while the coordinator shows it. Cards are painted by a delegate over the
/// panel's history model, so only the cards in view cost anything. Selection, clicks,
/// menu, hover and centring the selected card (eased over 0.14 s) are the shared
/// history view's; the deck eases each card's selected and hovered looks. Main thread.
class BottomDeckLayoutView final : public HistoryItemView {
    Q_OBJECT
public:
    static constexpr int cardWidth = 252;
    static constexpr int donationCardWidth = 286;
    static constexpr int cardSpacing = 13;
    static constexpr int horizontalPadding = 16;
    static constexpr int verticalPadding = 13;
    static constexpr int scrollDurationMs = 140;
    static constexpr int selectionAnimationMs = 140;
    static constexpr int hoverAnimationMs = 120;

    BottomDeckLayoutView(AppStore& store, const Clock& clock, HistoryListModel& model, ItemThumbnailCache& thumbnails,
                         QWidget* parent = nullptr);
    ~BottomDeckLayoutView() override;

    ItemThumbnailCache& thumbnails() const { return m_thumbnails; }

    /// The card of `row` (the donation card included), unscaled, in viewport coordinates.
    QRect cardRect(int row) const;
    /// The row whose card is under `viewportPos`; -1 for none (also between cards).
    int cardAt(const QPoint& viewportPos) const { return indexAt(viewportPos).row(); }
    /// What the card of `row` shows right now; none for the donation card.
    std::optional<DeckCardContent> cardContent(int row) const;
    /// The card's border, shadow and scale right now (between states while animating).
    DeckCardLook cardLook(int row) const;
    /// The look of the card of `itemID` in the given state, eased from its last state.
    DeckCardLook lookFor(const QString& itemID, bool selected, bool hovered) const;
    /// Whether a card's look is still animating.
    bool isLookAnimating() const;
    /// The size of the row of `row`: its card and the gap after it (the padding at the ends).
    QSize itemSize(int row) const;

    /// The widget shown in the donation card's place; none while there is no such card.
    QWidget* donationCard() const;

    /// Whether the relative times are being kept current (only while shown).
    bool isRefreshingTimes() const { return m_timeRefresh.isActive(); }
    /// Repaints the cards whose relative time has changed since the last refresh (or the
    /// showing); the refresh timer's tick.
    void refreshShownTimes();

protected:
    QRect itemShape(int row) const override { return cardRect(row); }
    void selectionFollowed() override;
    void hoverChanged(const std::optional<QString>& previous, const std::optional<QString>& current) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    /// A state change of one card eased over time: `from` and `to` are weights.
    struct Transition {
        qreal from = 0;
        qreal to = 0;
        qint64 startMs = 0;
        int durationMs = 0;
    };

    int cardWidthOf(int row) const;
    QMenu* buildContextMenu(const ClipboardItemRecord& item, QWidget* parent);
    void placeDonationCard();
    void prefetchVisible();
    qreal weight(const QHash<QString, Transition>& transitions, const QString& id, bool state) const;
    void startTransition(QHash<QString, Transition>& transitions, const QString& id, bool wasOn, bool isOn,
                         int durationMs);
    void animationFrame();

    ItemThumbnailCache& m_thumbnails;
    DeckCardDelegate* m_delegate;

    /// The item shown selected as last seen, for animating its look.
    std::optional<QString> m_shownSelectedID;

    QHash<QString, Transition> m_selectTransitions;
    QHash<QString, Transition> m_hoverTransitions;
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    const Clock& m_timeSource;
    QTimer m_timeRefresh;
    QDateTime m_timesShownAt;
};

}  // namespace tessarine
