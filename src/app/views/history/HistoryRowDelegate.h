#pragma once

#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QDateTime>
#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QIcon>
#include <QPointer>
#include <QRectF>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace tessarine {

class AppStore;
class HistoryListModel;
class ItemThumbnailCache;

/// Where the parts of one history row lie, in view coordinates.
struct HistoryRowGeometry {
    QRectF row;          ///< the rounded row itself (without the gaps around it)
    QRectF tile;         ///< leading 30 × 30 tile
    QRectF title;        ///< summary title, elided to this width
    QRectF marker;       ///< key or pin marker; empty when the item has none
    QRectF chip;         ///< kind chip
    QRectF appName;      ///< source application name; empty when none
    QRectF time;         ///< relative time
    QRectF badge;        ///< shortcut badge; empty from the tenth item on
};

/// Which marker a row's title carries.
enum class RowMarker { none, credential, pin };

/// Paints the list layout's rows straight from the model: no widget per row. Reads
/// the selection from the coordinator, thumbnails only from the cache (they are
/// decoded elsewhere), icons from the coordinator's icon cache.
class HistoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr qreal listPaddingX = 9;
    static constexpr qreal listPaddingY = 8;
    static constexpr qreal rowSpacing = 5;
    static constexpr qreal tileSide = 30;

    HistoryRowDelegate(AppStore& store, HistoryListModel& model, ItemThumbnailCache& thumbnails,
                       QObject* parent = nullptr);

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

    /// The row rectangle inside the cell `cellRect` of `row` (the cell carries the gaps).
    QRectF rowRect(const QRect& cellRect, int row) const;
    /// The parts of the row of `item` at history position `position`.
    HistoryRowGeometry geometry(const QRectF& rowRect, const ClipboardItemRecord& item, int position) const;

    /// The view-local hover and the clock the relative times are read from.
    void setHoveredItemID(const std::optional<QString>& id) { m_hoveredItemID = id; }
    const std::optional<QString>& hoveredItemID() const { return m_hoveredItemID; }
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    /// Whether the row of `item` shows the selected look: it is the coordinator's selected item.
    bool isSelected(const ClipboardItemRecord& item) const;

    static RowMarker marker(const ClipboardItemRecord& item);
    static QString shortcutBadgeText(int position);
    static QString markerHelpText() { return QStringLiteral("账号密码 / 敏感凭证条目"); }

    /// The 30 × 30 application-icon tile (also the inspector header's): the elevated
    /// fill with a hairline, the icon at 22 × 22 on top.
    static void paintAppIconBadge(QPainter& painter, const QRectF& rect, const QIcon& icon, ColorScheme scheme);

private:
    void paintItemRow(QPainter& painter, const QRectF& rowRect, const ClipboardItemRecord& item, int position,
                      ColorScheme scheme) const;
    void paintLeadingTile(QPainter& painter, const QRectF& tile, const ClipboardItemRecord& item,
                          ColorScheme scheme) const;
    QIcon appIcon(const std::optional<QString>& bundleID) const;
    QString rowCacheKey(const ClipboardItemRecord& item, int position, const QRectF& rect, ColorScheme scheme,
                        qreal ratio) const;

    /// Painted rows kept for scrolling, in kilobytes: a few screens' worth.
    static constexpr int rowCacheKilobytes = 6 * 1024;
    mutable QCache<QString, QPixmap> m_rowCache;

    QPointer<AppStore> m_store;
    HistoryListModel& m_model;
    ItemThumbnailCache& m_thumbnails;
    std::optional<QString> m_hoveredItemID;
    std::function<QDateTime()> m_now;
    /// Icons by application id for as long as the list stays the same; the coordinator
    /// looks an unknown application up again on every call.
    mutable QHash<QString, QIcon> m_icons;
    int m_itemRowHeight = 0;
    int m_donationRowHeight = 0;
    int m_titleHeight = 0;
    int m_metaHeight = 0;
};

}  // namespace tessarine
