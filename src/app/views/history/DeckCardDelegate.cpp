#include "app/views/history/DeckCardDelegate.h"

#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/RelativeTimeText.h"
#include "app/views/theme/Appearance.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace tessarine {

DeckCardDelegate::DeckCardDelegate(BottomDeckLayoutView& deck, ItemThumbnailCache& thumbnails,
                                   std::function<QDateTime()> now)
    : QAbstractItemDelegate(&deck),
      m_deck(deck),
      m_thumbnails(thumbnails),
      m_now(std::move(now))
      // About a hundred cards' faces at the usual size.
      ,
      m_faces(24 * 1024)
{}

DeckCardDelegate::~DeckCardDelegate() = default;

QSize DeckCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return m_deck.itemSize(index.row());
}

void DeckCardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    // The donation card sits in its card's place.
    editor->setGeometry(m_deck.cardRect(index.row()));
}

std::optional<DeckCardContent> DeckCardDelegate::content(const QModelIndex& index) const
{
    const QVariant data = index.data(HistoryListModel::ItemRole);
    if (!data.isValid())
        return std::nullopt;
    const ClipboardItemRecord item = data.value<ClipboardItemRecord>();
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const QString ago = RelativeTimeText::format(item.lastUsedAt, m_now ? m_now() : QDateTime::currentDateTimeUtc());
    DeckCardContent content =
        DeckCardContent::forItem(item, index.data(HistoryListModel::ItemPositionRole).toInt(), ago, scheme);
    content.appIcon = index.data(Qt::DecorationRole).value<QIcon>();
    if (item.kind == ClipboardItemKind::image) {
        content.thumbnailState = m_thumbnails.state(item.id);
        if (content.thumbnailState == ItemThumbnailCache::State::none) {
            if (item.thumbnailPNG && !item.thumbnailPNG->isEmpty()) {
                // Not asked for yet: decoding starts elsewhere; the card shows it when ready.
                m_thumbnails.request(item);
                content.thumbnailState = ItemThumbnailCache::State::pending;
            } else {
                content.thumbnailState = ItemThumbnailCache::State::failed;
            }
        }
        content.thumbnail = m_thumbnails.image(item.id);
    }
    return content;
}

void DeckCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant data = index.data(HistoryListModel::ItemRole);
    if (!data.isValid())
        return;  // the donation card paints itself
    const ClipboardItemRecord item = data.value<ClipboardItemRecord>();
    const QRect card = m_deck.cardRect(index.row());
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int position = index.data(HistoryListModel::ItemPositionRole).toInt();
    const QString ago = RelativeTimeText::format(item.lastUsedAt, m_now ? m_now() : QDateTime::currentDateTimeUtc());
    const qint64 iconKey = index.data(Qt::DecorationRole).value<QIcon>().cacheKey();
    const bool hasThumbnail =
        item.kind == ClipboardItemKind::image && item.thumbnailPNG && !item.thumbnailPNG->isEmpty();
    const ItemThumbnailCache::State thumbnail =
        hasThumbnail ? m_thumbnails.state(item.id) : ItemThumbnailCache::State::failed;
    const DeckCardLook look = m_deck.lookFor(item.id, option.state.testFlag(QStyle::State_Selected),
                                             option.state.testFlag(QStyle::State_MouseOver));

    PaintedFaceInputs inputs{item, position, ago, thumbnail, iconKey, scheme, card.size(), ratio};
    if (const QPixmap* face = m_faces.find(item.id, inputs)) {
        m_painter.paint(*painter, card, *face, look, scheme);
        return;
    }
    const std::optional<DeckCardContent> shown = content(index);
    if (!shown)
        return;
    const QPixmap pixmap = DeckCardPainter::renderFace(card.size(), ratio, *shown, scheme);
    inputs.thumbnail = shown->thumbnailState;
    m_faces.insert(item.id, std::move(inputs), pixmap);
    m_painter.paint(*painter, card, pixmap, look, scheme);
}

}  // namespace tessarine
