#include "app/views/history/BottomDeckLayoutView.h"

#include "app/coordinator/AppStore.h"
#include "core/platform/Clock.h"
#include "app/views/donation/BottomDeckDonationCardView.h"
#include "app/views/history/DeckCardDelegate.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/history/RelativeTimeText.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"

#include <QEasingCurve>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tessarine {

namespace {

/// Ease-out: fast at first, settling at the end.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

BottomDeckLayoutView::BottomDeckLayoutView(AppStore& store, const Clock& clock, HistoryListModel& model,
                                           ItemThumbnailCache& thumbnails, QWidget* parent)
    : HistoryItemView(store, model, Qt::Horizontal, scrollDurationMs, easeOut(), parent),
      m_thumbnails(thumbnails),
      m_delegate(new DeckCardDelegate(*this, thumbnails, [clock = &clock] { return clock->now(); })),
      m_shownSelectedID(shownSelectedItemID()),
      m_timeSource(clock)
{
    setItemDelegate(m_delegate);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setSpacing(0);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setContextMenuFactory(
        [this](const ClipboardItemRecord& item, QWidget* parent) { return buildContextMenu(item, parent); });

    m_clock.start();
    m_frameTimer.setInterval(16);
    connect(&m_frameTimer, &QTimer::timeout, this, &BottomDeckLayoutView::animationFrame);
    m_timeRefresh.setInterval(RelativeTimeText::refreshIntervalMs());
    connect(&m_timeRefresh, &QTimer::timeout, this, &BottomDeckLayoutView::refreshShownTimes);

    connect(&store, &AppStore::itemsChanged, this, &BottomDeckLayoutView::prefetchVisible);
    connect(&thumbnails, &ItemThumbnailCache::thumbnailReady, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &BottomDeckLayoutView::prefetchVisible);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, viewport(), qOverload<>(&QWidget::update));

    placeDonationCard();
}

BottomDeckLayoutView::~BottomDeckLayoutView() = default;

int BottomDeckLayoutView::cardWidthOf(int row) const
{
    return historyModel().isDonationRow(row) ? donationCardWidth : cardWidth;
}

QSize BottomDeckLayoutView::itemSize(int row) const
{
    const int leading = row == 0 ? horizontalPadding : 0;
    const int trailing = row == historyModel().rowCount() - 1 ? horizontalPadding : cardSpacing;
    return QSize(leading + cardWidthOf(row) + trailing, std::max(0, viewport()->height()));
}

QRect BottomDeckLayoutView::cardRect(int row) const
{
    const QModelIndex index = historyModel().index(row);
    if (!index.isValid())
        return QRect();
    const QRect item = visualRect(index);
    const int leading = row == 0 ? horizontalPadding : 0;
    // Every card fills the deck's height less the padding above and below.
    const int height = std::max(0, viewport()->height() - 2 * verticalPadding);
    return QRect(item.left() + leading, verticalPadding, cardWidthOf(row), height);
}

std::optional<DeckCardContent> BottomDeckLayoutView::cardContent(int row) const
{
    return m_delegate->content(historyModel().index(row));
}

qreal BottomDeckLayoutView::weight(const QHash<QString, Transition>& transitions, const QString& id, bool state) const
{
    const auto found = transitions.constFind(id);
    if (found == transitions.constEnd() || found->durationMs <= 0)
        return state ? 1.0 : 0.0;
    const qreal progress = std::clamp(qreal(m_clock.elapsed() - found->startMs) / found->durationMs, 0.0, 1.0);
    static const QEasingCurve curve = easeOut();
    return found->from + (found->to - found->from) * curve.valueForProgress(progress);
}

void BottomDeckLayoutView::startTransition(QHash<QString, Transition>& transitions, const QString& id, bool wasOn,
                                           bool isOn, int durationMs)
{
    const qreal from = weight(transitions, id, wasOn);
    transitions.insert(id, Transition{from, isOn ? 1.0 : 0.0, m_clock.elapsed(), durationMs});
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void BottomDeckLayoutView::animationFrame()
{
    const qint64 now = m_clock.elapsed();
    for (auto* transitions : {&m_selectTransitions, &m_hoverTransitions}) {
        for (auto it = transitions->begin(); it != transitions->end();) {
            if (now - it->startMs >= it->durationMs)
                it = transitions->erase(it);
            else
                ++it;
        }
    }
    if (m_selectTransitions.isEmpty() && m_hoverTransitions.isEmpty())
        m_frameTimer.stop();
    viewport()->update();
}

bool BottomDeckLayoutView::isLookAnimating() const
{
    return m_frameTimer.isActive();
}

DeckCardLook BottomDeckLayoutView::lookFor(const QString& itemID, bool selected, bool hovered) const
{
    return DeckCardLook::forWeights(weight(m_selectTransitions, itemID, selected),
                                    weight(m_hoverTransitions, itemID, hovered), Appearance::shared().colorScheme());
}

DeckCardLook BottomDeckLayoutView::cardLook(int row) const
{
    const ClipboardItemRecord* item = historyModel().itemAt(row);
    if (item == nullptr)
        return DeckCardLook::forWeights(0, 0, Appearance::shared().colorScheme());
    return lookFor(item->id, isRowSelected(row), hoveredItemID() == item->id);
}

QWidget* BottomDeckLayoutView::donationCard() const
{
    if (!historyModel().hasDonationRow())
        return nullptr;
    return indexWidget(historyModel().index(0));
}

void BottomDeckLayoutView::placeDonationCard()
{
    if (!m_store || !historyModel().hasDonationRow())
        return;
    const QModelIndex index = historyModel().index(0);
    if (indexWidget(index) != nullptr)
        return;
    // The widget in the donation card's place starts with its popover closed.
    setIndexWidget(index, new BottomDeckDonationCardView(*m_store, viewport()));
}

void BottomDeckLayoutView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    HistoryItemView::rowsInserted(parent, start, end);
    if (start == 0)
        placeDonationCard();
    viewport()->update();
}

void BottomDeckLayoutView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles)
{
    HistoryItemView::dataChanged(topLeft, bottomRight, roles);
    // Shadows and the selected card's scale reach past a card's own rectangle.
    viewport()->update();
}

void BottomDeckLayoutView::selectionFollowed()
{
    const std::optional<QString> shown = shownSelectedItemID();
    if (shown == m_shownSelectedID)
        return;
    if (m_shownSelectedID)
        startTransition(m_selectTransitions, *m_shownSelectedID, true, false, selectionAnimationMs);
    if (shown)
        startTransition(m_selectTransitions, *shown, false, true, selectionAnimationMs);
    m_shownSelectedID = shown;
}

void BottomDeckLayoutView::hoverChanged(const std::optional<QString>& previous, const std::optional<QString>& current)
{
    // The card left eases out of its hover while the card entered eases in.
    if (previous)
        startTransition(m_hoverTransitions, *previous, true, false, hoverAnimationMs);
    if (current)
        startTransition(m_hoverTransitions, *current, false, true, hoverAnimationMs);
}

void BottomDeckLayoutView::prefetchVisible()
{
    if (!isVisible())
        return;
    // The cards in view and a few either side are decoded before they are needed.
    const QModelIndex first = QListView::indexAt(QPoint(0, viewport()->height() / 2));
    const int from = std::max(0, (first.isValid() ? first.row() : 0) - 3);
    const int perView = viewport()->width() / (cardWidth + cardSpacing) + 2;
    const int to = std::min(historyModel().rowCount() - 1, from + perView + 6);
    QList<ClipboardItemRecord> items;
    for (int row = from; row <= to; ++row) {
        if (const ClipboardItemRecord* item = historyModel().itemAt(row);
            item && item->kind == ClipboardItemKind::image)
            items.append(*item);
    }
    m_thumbnails.prefetch(items);
}

QMenu* BottomDeckLayoutView::buildContextMenu(const ClipboardItemRecord& item, QWidget* parent)
{
    if (!m_store)
        return nullptr;
    QPointer<AppStore> store = m_store;
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("直接粘贴"), menu, [store, item] {
        if (store)
            store->pasteItem(item, false, false);
    });
    menu->addAction(QStringLiteral("纯文本无格式粘贴"), menu, [store, item] {
        if (store)
            store->pasteItem(item, true, false);
    });
    menu->addAction(QStringLiteral("加入连续粘贴栈"), menu, [store, item] {
        if (store)
            store->pushToPasteStack(item);
    });
    menu->addAction(item.isPinned ? QStringLiteral("取消固定") : QStringLiteral("固定条目"), menu, [store, item] {
        if (store)
            store->togglePin(item);
    });
    menu->addSeparator();
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const QIcon trash = SymbolGlyphs::icon("trash"_sym, VeskTheme::systemRed(scheme), 16);
    QAction* remove = menu->addAction(trash, QStringLiteral("删除"), menu, [store, item] {
        if (store)
            store->deleteItem(item);
    });
    // Destructive: its symbol is red.
    remove->setProperty("destructive", true);
    return menu;
}

void BottomDeckLayoutView::resizeEvent(QResizeEvent* event)
{
    HistoryItemView::resizeEvent(event);
    // Card heights follow the deck's height.
    scheduleDelayedItemsLayout();
    prefetchVisible();
}

void BottomDeckLayoutView::showEvent(QShowEvent* event)
{
    m_timesShownAt = m_timeSource.now();
    m_timeRefresh.start();
    m_thumbnails.setShown(true);
    HistoryItemView::showEvent(event);
    prefetchVisible();
    viewport()->update();
}

void BottomDeckLayoutView::refreshShownTimes()
{
    const QDateTime now = m_timeSource.now();
    refreshTimes(m_timesShownAt, now);
    m_timesShownAt = now;
}

void BottomDeckLayoutView::hideEvent(QHideEvent* event)
{
    HistoryItemView::hideEvent(event);
    m_timeRefresh.stop();
    // Hidden, only a few decoded cards stay.
    m_thumbnails.setShown(false);
}

void BottomDeckLayoutView::wheelEvent(QWheelEvent* event)
{
    // A vertical wheel scrolls the deck sideways too.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int delta = 0;
    if (!pixels.isNull())
        delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else
        delta = (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) * (cardWidth + cardSpacing) / 240;
    if (delta == 0) {
        event->ignore();
        return;
    }
    scroller().stop();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - delta);
    event->accept();
}

}  // namespace tessarine
