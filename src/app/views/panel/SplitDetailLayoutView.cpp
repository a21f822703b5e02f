#include "app/views/panel/SplitDetailLayoutView.h"

#include "app/coordinator/AppStore.h"
#include "core/platform/Clock.h"
#include "app/views/theme/Appearance.h"
#include "app/views/detail/ItemDetailView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryListView.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/history/ItemContextMenu.h"
#include "app/views/history/ItemRenameSheet.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/history/RelativeTimeText.h"
#include "app/views/theme/VeskTheme.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QMenu>
#include <QPainter>

namespace tessarine {

SplitDetailLayoutView::SplitDetailLayoutView(AppStore& store, const Clock& clock, Pasteboard& pasteboard,
                                             HistoryListModel& model, ItemThumbnailCache& thumbnails, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_model(model),
      m_thumbnails(thumbnails),
      m_delegate(new HistoryRowDelegate(
          thumbnails, [clock = &clock] { return clock->now(); }, this)),
      m_list(new HistoryListView(store, model, *m_delegate, this)),
      m_detail(new ItemDetailView(store, pasteboard, thumbnails, this)),
      m_timeSource(clock)
{
    setObjectName(QStringLiteral("SplitDetailLayoutView"));
    m_list->setFixedWidth(listWidth);
    m_list->setContextMenuFactory([this](const ClipboardItemRecord& item, QWidget*) -> QMenu* {
        if (!m_store)
            return nullptr;
        return ItemContextMenu::build(
            *m_store, item, [this](const ClipboardItemRecord& chosen) { beginRename(chosen); }, this);
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    // The hairline between the columns is painted in this gap.
    layout->addSpacing(1);
    layout->addWidget(m_detail, 1);

    // Thumbnails decode ahead of painting, the top of the list first, while the list is shown.
    connect(&store, &AppStore::itemsChanged, this, [this] {
        if (m_store && isVisible())
            m_thumbnails.prefetch(m_store->items());
    });
    connect(&thumbnails, &ItemThumbnailCache::thumbnailReady, this, [this](const QString& id) {
        const int row = m_model.rowOf(id);
        if (row >= 0)
            m_list->viewport()->update(m_list->visualRect(m_model.index(row)));
    });
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, [this] {
        update();
        m_list->viewport()->update();
    });

    m_timeRefresh.setInterval(RelativeTimeText::refreshIntervalMs());
    connect(&m_timeRefresh, &QTimer::timeout, this, &SplitDetailLayoutView::refreshShownTimes);
}

SplitDetailLayoutView::~SplitDetailLayoutView()
{
    if (m_sheet)
        delete m_sheet.data();
}

void SplitDetailLayoutView::openContextMenu(const ClipboardItemRecord& item, const QPoint& globalPos)
{
    m_list->openContextMenu(item, globalPos);
}

void SplitDetailLayoutView::beginRename(const ClipboardItemRecord& item)
{
    m_draftTitle = item.title.value_or(QString());
    m_renamingItem = item;
    if (m_sheet)
        m_sheet->close();
    auto* sheet = new ItemRenameSheet(m_draftTitle, window());
    m_sheet = sheet;
    connect(sheet, &ItemRenameSheet::draftTitleChanged, this, [this](const QString& text) { m_draftTitle = text; });
    // The sheet had the pointer's moves and leaves while it was open.
    connect(sheet, &QObject::destroyed, m_list, &HistoryItemView::syncHoverWithPointer);
    connect(sheet, &ItemRenameSheet::cancelled, this, [this, sheet] {
        if (m_sheet == sheet)
            endRename();
    });
    connect(sheet, &ItemRenameSheet::saved, this, [this, sheet](const QString& text) {
        if (m_sheet != sheet)
            return;
        // The copy taken when the menu entry was chosen names the item, reloads or not.
        if (m_store && m_renamingItem)
            m_store->rename(*m_renamingItem, text);
        endRename();
    });
    sheet->present();
}

void SplitDetailLayoutView::endRename()
{
    m_renamingItem.reset();
    m_sheet = nullptr;
}

void SplitDetailLayoutView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const int listRight = m_list->geometry().right() + 1;
    painter.fillRect(QRect(0, 0, listRight, height()), VeskTheme::sidebarFill(scheme));
    painter.fillRect(QRect(listRight, 0, 1, height()), VeskTheme::hairlineColor(scheme));
    painter.fillRect(QRect(listRight + 1, 0, width() - listRight - 1, height()), VeskTheme::detailCanvasFill(scheme));
}

void SplitDetailLayoutView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_thumbnails.setShown(true);
    if (m_store)
        m_thumbnails.prefetch(m_store->items());
    m_list->viewport()->update();
    m_timesShownAt = m_timeSource.now();
    m_timeRefresh.start();
}

void SplitDetailLayoutView::refreshShownTimes()
{
    const QDateTime now = m_timeSource.now();
    m_list->refreshTimes(m_timesShownAt, now);
    m_timesShownAt = now;
}

void SplitDetailLayoutView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timeRefresh.stop();
    m_thumbnails.setShown(false);
    // The sheet belongs to the panel: it goes (unsaved) when the panel does.
    if (m_sheet && !event->spontaneous())
        m_sheet->close();
}

}  // namespace tessarine
