#include "app/views/history/BottomDeckLayoutView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/donation/BottomDeckDonationCardView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/history/RelativeTimeText.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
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

/// The widget in the donation card's place; it starts with its popover closed.
QWidget* createDonationCard(AppStore& store, QWidget* parent)
{
    return new BottomDeckDonationCardView(store, parent);
}

}  // namespace

/// Paints each card through the layout, which knows the card's state; sizes each
/// row to one card plus the gap after it (and the outer padding at the ends).
class DeckCardDelegate final : public QAbstractItemDelegate {
public:
    explicit DeckCardDelegate(BottomDeckLayoutView& view)
        : QAbstractItemDelegate(&view)
        , m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_view.paintCard(*painter, option.rect, index.row());
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return m_view.itemSize(index.row());
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The donation card sits in its card's place.
        editor->setGeometry(m_view.cardRect(index.row()));
    }

private:
    BottomDeckLayoutView& m_view;
};

BottomDeckLayoutView::BottomDeckLayoutView(AppStore& store, QWidget* parent)
    : QListView(parent)
    , m_store(&store)
    , m_model(new HistoryListModel(store, this))
    , m_thumbnails(new ItemThumbnailCache(1, ItemThumbnailCache::defaultCapacityBytes, this))
    , m_painter(std::make_unique<DeckCardPainter>())
    , m_lastSelectionID(store.selectedItemID())
    , m_shownSelectedID(effectiveSelectedID())
    // About a hundred cards' faces at the usual size.
    , m_faces(24 * 1024)
    , m_scroller(horizontalScrollBar(), scrollDurationMs, easeOut(), this)
{
    setModel(m_model);
    setItemDelegate(new DeckCardDelegate(*this));
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setSpacing(0);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::SinglePass);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard stays in the search field; the panel's keys move the selection.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // The panel's backdrop shows between the cards.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));

    m_clock.start();
    // Cards decode ahead of painting only while the deck is shown.
    m_thumbnails->setShown(false);
    m_frameTimer.setInterval(16);
    connect(&m_frameTimer, &QTimer::timeout, this, &BottomDeckLayoutView::animationFrame);
    m_timeRefresh.setInterval(RelativeTimeText::refreshIntervalMs());
    connect(&m_timeRefresh, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));

    connect(&store, &AppStore::selectedItemIDChanged, this, &BottomDeckLayoutView::followSelection);
    connect(&store, &AppStore::itemsChanged, this, &BottomDeckLayoutView::followSelection);
    connect(&store, &AppStore::itemsChanged, this, &BottomDeckLayoutView::prefetchVisible);
    connect(m_thumbnails, &ItemThumbnailCache::thumbnailReady, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &BottomDeckLayoutView::prefetchVisible);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, viewport(), qOverload<>(&QWidget::update));

    placeDonationCard();
}

BottomDeckLayoutView::~BottomDeckLayoutView() = default;

int BottomDeckLayoutView::cardWidthOf(int row) const
{
    return m_model->isDonationRow(row) ? donationCardWidth : cardWidth;
}

QSize BottomDeckLayoutView::itemSize(int row) const
{
    const int leading = row == 0 ? horizontalPadding : 0;
    const int trailing = row == m_model->rowCount() - 1 ? horizontalPadding : cardSpacing;
    return QSize(leading + cardWidthOf(row) + trailing, std::max(0, viewport()->height()));
}

QRect BottomDeckLayoutView::cardRect(int row) const
{
    const QModelIndex index = m_model->index(row);
    if (!index.isValid())
        return QRect();
    const QRect item = visualRect(index);
    const int leading = row == 0 ? horizontalPadding : 0;
    // Every card fills the deck's height less the padding above and below.
    const int height = std::max(0, viewport()->height() - 2 * verticalPadding);
    return QRect(item.left() + leading, verticalPadding, cardWidthOf(row), height);
}

int BottomDeckLayoutView::cardAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return -1;
    return cardRect(index.row()).contains(viewportPos) ? index.row() : -1;
}

std::optional<QString> BottomDeckLayoutView::effectiveSelectedID() const
{
    if (!m_store)
        return std::nullopt;
    const auto selected = m_store->selectedItem();
    return selected ? std::optional<QString>(selected->id) : std::nullopt;
}

std::optional<DeckCardContent> BottomDeckLayoutView::cardContent(int row) const
{
    const ClipboardItemRecord* item = m_model->itemAt(row);
    if (item == nullptr || !m_store)
        return std::nullopt;
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const QString ago = RelativeTimeText::format(item->lastUsedAt, m_store->platform().clock->now());
    DeckCardContent content = DeckCardContent::forItem(*item, m_model->itemPosition(row), ago, scheme);
    content.appIcon = m_store->appIcon(item->sourceBundleID);
    if (item->kind == ClipboardItemKind::image) {
        content.thumbnailState = m_thumbnails->state(item->id);
        if (content.thumbnailState == ItemThumbnailCache::State::none) {
            if (item->thumbnailPNG && !item->thumbnailPNG->isEmpty()) {
                // Not asked for yet: decoding starts elsewhere; the card shows it when ready.
                m_thumbnails->request(*item);
                content.thumbnailState = ItemThumbnailCache::State::pending;
            } else {
                content.thumbnailState = ItemThumbnailCache::State::failed;
            }
        }
        content.thumbnail = m_thumbnails->image(item->id);
    }
    return content;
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

DeckCardLook BottomDeckLayoutView::cardLook(int row) const
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const ClipboardItemRecord* item = m_model->itemAt(row);
    if (item == nullptr)
        return DeckCardLook::forWeights(0, 0, scheme);
    const qreal selected = weight(m_selectTransitions, item->id, m_shownSelectedID == item->id);
    const qreal hovered = weight(m_hoverTransitions, item->id, m_hoveredItemID == item->id);
    return DeckCardLook::forWeights(selected, hovered, scheme);
}

void BottomDeckLayoutView::paintCard(QPainter& painter, const QRect& itemRect, int row)
{
    Q_UNUSED(itemRect);
    const ClipboardItemRecord* item = m_model->itemAt(row);
    if (item == nullptr || !m_store)
        return;  // the donation card paints itself
    const QRect card = cardRect(row);
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const qreal ratio = viewport()->devicePixelRatioF();
    const int position = m_model->itemPosition(row);
    const QString ago = RelativeTimeText::format(item->lastUsedAt, m_store->platform().clock->now());
    const ItemThumbnailCache::State thumbnail = item->kind == ClipboardItemKind::image
        ? m_thumbnails->state(item->id)
        : ItemThumbnailCache::State::failed;

    CardFace* face = m_faces.object(item->id);
    const bool current = face != nullptr && face->item == *item && face->position == position
        && face->relativeTime == ago && face->thumbnail == thumbnail && face->scheme == scheme
        && face->size == card.size() && face->devicePixelRatio == ratio;
    if (!current) {
        const std::optional<DeckCardContent> content = cardContent(row);
        if (!content)
            return;
        auto made = std::make_unique<CardFace>(CardFace{*item, position, ago, content->thumbnailState, scheme,
                                                        card.size(), ratio,
                                                        DeckCardPainter::renderFace(card.size(), ratio, *content, scheme)});
        const qint64 kib = std::max<qint64>(1, made->pixmap.width() * made->pixmap.height() * 4 / 1024);
        face = made.get();
        if (!m_faces.insert(item->id, made.release(), kib))
            face = nullptr;
        if (face == nullptr) {
            m_painter->paint(painter, card, *content, cardLook(row), scheme);
            return;
        }
    }
    m_painter->paint(painter, card, face->pixmap, cardLook(row), scheme);
}

QWidget* BottomDeckLayoutView::donationCard() const
{
    if (!m_model->hasDonationRow())
        return nullptr;
    return indexWidget(m_model->index(0));
}

void BottomDeckLayoutView::placeDonationCard()
{
    if (!m_store || !m_model->hasDonationRow())
        return;
    const QModelIndex index = m_model->index(0);
    if (indexWidget(index) != nullptr)
        return;
    if (QWidget* card = createDonationCard(*m_store, viewport()))
        setIndexWidget(index, card);
}

void BottomDeckLayoutView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    if (start == 0)
        placeDonationCard();
    viewport()->update();
}

void BottomDeckLayoutView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // Shadows and the selected card's scale reach past a card's own rectangle.
    viewport()->update();
}

void BottomDeckLayoutView::followSelection()
{
    if (!m_store)
        return;
    const std::optional<QString> shown = effectiveSelectedID();
    if (shown != m_shownSelectedID) {
        if (m_shownSelectedID)
            startTransition(m_selectTransitions, *m_shownSelectedID, true, false, selectionAnimationMs);
        if (shown)
            startTransition(m_selectTransitions, *shown, false, true, selectionAnimationMs);
        m_shownSelectedID = shown;
    }
    viewport()->update();

    // The coordinator announces every assignment; only a real change scrolls.
    const std::optional<QString> selection = m_store->selectedItemID();
    if (selection == m_lastSelectionID)
        return;
    m_lastSelectionID = selection;
    if (selection && !selection->isEmpty())
        scrollToCentre(*selection, true);
}

void BottomDeckLayoutView::scrollToCentre(const QString& itemID, bool animated)
{
    const int row = m_model->rowOf(itemID);
    if (row < 0)
        return;
    executeDelayedItemsLayout();
    const QRect card = cardRect(row);
    m_scroller.scrollTo(horizontalScrollBar()->value() + card.center().x() - viewport()->width() / 2, animated);
}

bool BottomDeckLayoutView::isScrollAnimating() const
{
    return m_scroller.isAnimating();
}

void BottomDeckLayoutView::prefetchVisible()
{
    // The cards in view and a few either side are decoded before they are needed.
    const QModelIndex first = indexAt(QPoint(0, viewport()->height() / 2));
    const int from = std::max(0, (first.isValid() ? first.row() : 0) - 3);
    const int perView = viewport()->width() / (cardWidth + cardSpacing) + 2;
    const int to = std::min(m_model->rowCount() - 1, from + perView + 6);
    QList<ClipboardItemRecord> items;
    for (int row = from; row <= to; ++row) {
        if (const ClipboardItemRecord* item = m_model->itemAt(row); item && item->kind == ClipboardItemKind::image)
            items.append(*item);
    }
    m_thumbnails->prefetch(items);
}

void BottomDeckLayoutView::setHovered(int row)
{
    const ClipboardItemRecord* item = m_model->itemAt(row);
    const std::optional<QString> next = item ? std::optional<QString>(item->id) : std::nullopt;
    if (next == m_hoveredItemID)
        return;
    // One tracker sees every move, so the card left is always the one recorded and
    // the card entered keeps its hover.
    if (m_hoveredItemID)
        startTransition(m_hoverTransitions, *m_hoveredItemID, true, false, hoverAnimationMs);
    if (next)
        startTransition(m_hoverTransitions, *next, false, true, hoverAnimationMs);
    m_hoveredItemID = next;
    viewport()->update();
}

QMenu* BottomDeckLayoutView::buildContextMenu(int row)
{
    const ClipboardItemRecord* found = m_model->itemAt(row);
    if (found == nullptr || !m_store)
        return nullptr;
    const ClipboardItemRecord item = *found;
    QPointer<AppStore> store = m_store;
    auto* menu = new QMenu(this);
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
    QListView::resizeEvent(event);
    // Card heights follow the deck's height.
    scheduleDelayedItemsLayout();
    prefetchVisible();
}

void BottomDeckLayoutView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    m_timeRefresh.start();
    m_thumbnails->setShown(true);
    prefetchVisible();
    viewport()->update();
}

void BottomDeckLayoutView::hideEvent(QHideEvent* event)
{
    QListView::hideEvent(event);
    m_timeRefresh.stop();
    // Hidden, only a few decoded cards stay.
    m_thumbnails->setShown(false);
}

void BottomDeckLayoutView::mousePressEvent(QMouseEvent* event)
{
    // Every click counts, also the first of a double click. The donation card takes
    // its own clicks, so none of them reaches the selection.
    if (event->button() == Qt::LeftButton && m_store) {
        if (const ClipboardItemRecord* item = m_model->itemAt(cardAt(event->position().toPoint())))
            m_store->setSelectedItemID(item->id);
    }
    event->accept();
}

void BottomDeckLayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void BottomDeckLayoutView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_store)
        return;
    const ClipboardItemRecord* item = m_model->itemAt(cardAt(event->position().toPoint()));
    if (item == nullptr)
        return;
    const ClipboardItemRecord copy = *item;
    m_store->setSelectedItemID(copy.id);
    m_store->pasteItem(copy, false, false);
}

void BottomDeckLayoutView::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(cardAt(event->position().toPoint()));
    event->accept();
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
    m_scroller.stop();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - delta);
    event->accept();
}

void BottomDeckLayoutView::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse-made menus arrive through the viewport, in its coordinates.
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse ? event->pos() : viewport()->mapFrom(this, event->pos());
    QMenu* menu = buildContextMenu(cardAt(at));
    if (menu == nullptr) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_menu)
        m_menu->close();
    m_menu = menu;
    menu->popup(event->globalPos());
}

bool BottomDeckLayoutView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        setHovered(-1);
    return QListView::viewportEvent(event);
}

bool BottomDeckLayoutView::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer on the donation card is on no item card, however fast it came.
    if (event->type() == QEvent::Enter && watched != nullptr && watched == donationCard())
        setHovered(-1);
    return QListView::eventFilter(watched, event);
}

void BottomDeckLayoutView::keyPressEvent(QKeyEvent* event)
{
    // The panel's key map drives the selection; the deck adds no keys of its own.
    QWidget::keyPressEvent(event);
}

}  // namespace tessarine
