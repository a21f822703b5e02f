#pragma once

#include "app/views/history/HistoryRowGeometry.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/history/PaintedFaceCache.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QDateTime>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QStyledItemDelegate>

#include <functional>

namespace tessarine {

/// Paints the list layout's rows from the model's roles and the view's item state: no
/// widget per row. The selected and hovered looks come from the option's state;
/// thumbnails only from the cache (they are decoded elsewhere).
class HistoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr qreal listPaddingX = 9;
    static constexpr qreal listPaddingY = 8;
    static constexpr qreal rowSpacing = 5;
    static constexpr qreal tileSide = 30;

    /// `now` is the clock the relative times are read from.
    HistoryRowDelegate(ItemThumbnailCache& thumbnails, std::function<QDateTime()> now, QObject* parent = nullptr);
    ~HistoryRowDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    /// Height of an item row without the gaps around it.
    int itemRowHeight() const { return m_itemRowHeight; }
    /// Height the donation row asks for; the item row height until a widget tells otherwise.
    void setDonationRowHeight(int height) { m_donationRowHeight = height; }

    /// The row rectangle of `index` inside its cell `cellRect` (the cell carries the gaps).
    QRectF rowRect(const QRect& cellRect, const QModelIndex& index) const;
    /// The parts of the row of `item` at history position `position`.
    HistoryRowGeometry geometry(const QRectF& rowRect, const ClipboardItemRecord& item, int position,
                                bool selected) const;

    static RowMarker marker(const ClipboardItemRecord& item);
    static QString shortcutBadgeText(int position);
    static QString markerHelpText() { return QStringLiteral("账号密码 / 敏感凭证条目"); }

    /// The 30 × 30 application-icon tile (also the inspector header's): the elevated
    /// fill with a hairline, the icon at 22 × 22 on top.
    static void paintAppIconBadge(QPainter& painter, const QRectF& rect, const QIcon& icon, ColorScheme scheme);

private:
    void paintItemRow(QPainter& painter, const QRectF& rowRect, const ClipboardItemRecord& item, int position,
                      const QIcon& icon, bool selected, bool hovered, ColorScheme scheme) const;
    void paintFace(QPainter& painter, const HistoryRowGeometry& g, const ClipboardItemRecord& item, const QIcon& icon,
                   const QString& relativeTime, ColorScheme scheme) const;
    void paintLeadingTile(QPainter& painter, const QRectF& tile, const ClipboardItemRecord& item, const QIcon& icon,
                          ColorScheme scheme) const;
    ItemThumbnailCache::State thumbnailState(const ClipboardItemRecord& item) const;

    /// Scrolling repaints the same rows over and over: faces by item id, in kilobytes
    /// (a few screens' worth).
    static constexpr int faceCacheKilobytes = 6 * 1024;
    /// A row's face: its tile, kind chip, application and time, what neither the
    /// selection nor the hover changes.
    mutable PaintedFaceCache m_faces{faceCacheKilobytes};

    ItemThumbnailCache& m_thumbnails;
    std::function<QDateTime()> m_now;
    int m_itemRowHeight = 0;
    int m_donationRowHeight = 0;
    int m_titleHeight = 0;
    int m_metaHeight = 0;
};

}  // namespace tessarine
