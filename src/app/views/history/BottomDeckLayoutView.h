#pragma once

#include "app/views/history/DeckCardPainter.h"
#include "app/views/history/EasedScroller.h"
#include "core/models/ClipboardModels.h"

#include "app/views/history/ItemThumbnailCache.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QPropertyAnimation;

namespace tessarine {

class AppStore;
class HistoryListModel;

/// The card-deck history layout: one row of cards that scrolls sideways, the donation
/// card first while the coordinator shows it. Cards are painted by a delegate over the
/// keyed history model, so only the cards in view cost anything. A click selects, a
/// double click selects and pastes, a right click opens the card's menu; the deck
/// follows a real change of the selection by centring that card. Main thread.
class BottomDeckLayoutView final : public QListView {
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

    explicit BottomDeckLayoutView(AppStore& store, QWidget* parent = nullptr);
    ~BottomDeckLayoutView() override;

    HistoryListModel& historyModel() const { return *m_model; }
    ItemThumbnailCache& thumbnails() const { return *m_thumbnails; }

    /// The card of `row` (the donation card included), unscaled, in viewport coordinates.
    QRect cardRect(int row) const;
    /// The row whose card is under `viewportPos`; -1 for none (also between cards).
    int cardAt(const QPoint& viewportPos) const;
    /// What the card of `row` shows right now; none for the donation card.
    std::optional<DeckCardContent> cardContent(int row) const;
    /// The card's border, shadow and scale right now (between states while animating).
    DeckCardLook cardLook(int row) const;
    /// Whether a card's look is still animating.
    bool isLookAnimating() const;

    const std::optional<QString>& hoveredItemID() const { return m_hoveredItemID; }
    /// The widget shown in the donation card's place; none while there is no such card.
    QWidget* donationCard() const;

    /// The menu of the card of `row`, acting on that card's item; null for the donation card.
    QMenu* buildContextMenu(int row);
    /// The open context menu, if any.
    QMenu* contextMenu() const { return m_menu; }

    /// Scrolls so that the card with this id (an item or the donation card) is centred.
    void scrollToCentre(const QString& itemID, bool animated);
    bool isScrollAnimating() const;
    /// Where the running or last scroll to the selection ends.
    int scrollTarget() const { return m_scroller.target(); }
    /// Whether the relative times are being kept current (only while shown).
    bool isRefreshingTimes() const { return m_timeRefresh.isActive(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    friend class DeckCardDelegate;

    /// A state change of one card eased over time: `from` and `to` are weights.
    struct Transition {
        qreal from = 0;
        qreal to = 0;
        qint64 startMs = 0;
        int durationMs = 0;
    };

    int cardWidthOf(int row) const;
    QSize itemSize(int row) const;
    void paintCard(QPainter& painter, const QRect& itemRect, int row);
    void placeDonationCard();
    void setHovered(int row);
    void followSelection();
    void prefetchVisible();
    qreal weight(const QHash<QString, Transition>& transitions, const QString& id, bool state) const;
    void startTransition(QHash<QString, Transition>& transitions, const QString& id, bool wasOn, bool isOn,
                         int durationMs);
    void animationFrame();
    std::optional<QString> effectiveSelectedID() const;

    QPointer<AppStore> m_store;
    HistoryListModel* m_model;
    ItemThumbnailCache* m_thumbnails;
    std::unique_ptr<DeckCardPainter> m_painter;

    std::optional<QString> m_hoveredItemID;
    /// The selection as last seen, for scrolling only on a real change.
    std::optional<QString> m_lastSelectionID;
    /// The item shown selected as last seen, for animating its look.
    std::optional<QString> m_shownSelectedID;

    /// A card's painted face with everything it was painted from; reused while all of
    /// it stays the same, so scrolling only copies pixels.
    struct CardFace {
        ClipboardItemRecord item;
        int position = 0;
        QString relativeTime;
        ItemThumbnailCache::State thumbnail = ItemThumbnailCache::State::none;
        ColorScheme scheme = ColorScheme::light;
        QSize size;
        qreal devicePixelRatio = 1;
        QPixmap pixmap;
    };
    /// Faces by item id, costed in KiB.
    QCache<QString, CardFace> m_faces;

    QHash<QString, Transition> m_selectTransitions;
    QHash<QString, Transition> m_hoverTransitions;
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    QTimer m_timeRefresh;

    EasedScroller m_scroller;
    QPointer<QMenu> m_menu;
};

}  // namespace tessarine
