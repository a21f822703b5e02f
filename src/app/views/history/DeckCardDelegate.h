#pragma once

#include "app/views/history/DeckCardContent.h"
#include "app/views/history/DeckCardLook.h"
#include "app/views/history/DeckCardPainter.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/history/PaintedFaceCache.h"

#include <QAbstractItemDelegate>
#include <QDateTime>
#include <QPixmap>

#include <functional>
#include <optional>

namespace tessarine {

class BottomDeckLayoutView;

/// Paints the deck's cards from the model's roles and each card's state in the view
/// (selected, hovered, eased between them by the deck); sizes each row to one card plus
/// the gap after it. A card's face is painted once and reused while everything it was
/// painted from stays the same, so scrolling only copies pixels. Main thread.
class DeckCardDelegate final : public QAbstractItemDelegate {
    Q_OBJECT
public:
    /// `now` is the clock the relative times are read from.
    DeckCardDelegate(BottomDeckLayoutView& deck, ItemThumbnailCache& thumbnails, std::function<QDateTime()> now);
    ~DeckCardDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    /// What the card of `index` shows right now; none for the donation card.
    std::optional<DeckCardContent> content(const QModelIndex& index) const;

private:
    BottomDeckLayoutView& m_deck;
    ItemThumbnailCache& m_thumbnails;
    std::function<QDateTime()> m_now;
    mutable DeckCardPainter m_painter;
    mutable PaintedFaceCache m_faces;
};

}  // namespace tessarine
