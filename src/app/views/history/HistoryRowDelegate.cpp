#include "app/views/history/HistoryRowDelegate.h"

#include "app/views/history/HistoryListModel.h"
#include "app/views/history/RelativeTimeText.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "core/models/UnicodeText.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <memory>

namespace tessarine {

namespace {

using namespace ListLayoutStyle;

// A directional control cannot turn the title around to pose as another.
QString shownTitle(const ClipboardItemRecord& item)
{
    return UnicodeText::withVisibleDirectionalControls(item.summaryTitle());
}

constexpr qreal kRowPaddingX = 10;
constexpr qreal kRowPaddingY = 8;
constexpr qreal kRowSpacing = 10;
constexpr qreal kRowRadius = 11;
constexpr qreal kTitleSpacing = 5;
constexpr qreal kLineSpacing = 4;
constexpr qreal kMetaSpacing = 6;
constexpr qreal kMarkerSize = 9.5;
constexpr qreal kChipSymbolSize = 8.5;

// A symbol beside text of `size` points is drawn in a square this large.
qreal symbolBox(qreal size)
{
    return std::ceil(SymbolGlyphs::pixelSizeForPoints(size));
}

struct RowFonts {
    QFont titleSelected = font(13, QFont::DemiBold);
    QFont title = font(13, QFont::Medium);
    QFont chip = font(10, QFont::DemiBold);
    QFont appName = font(11);
    QFont time = font(10);
    QFont badge = font(10, QFont::DemiBold, true);
};

const RowFonts& fonts()
{
    static const RowFonts instance;
    return instance;
}

}  // namespace

HistoryRowDelegate::HistoryRowDelegate(ItemThumbnailCache& thumbnails, std::function<QDateTime()> now, QObject* parent)
    : QStyledItemDelegate(parent), m_thumbnails(thumbnails), m_now(std::move(now))
{
    const RowFonts& f = fonts();
    m_titleHeight = int(std::ceil(std::max(QFontMetricsF(f.title).height(), QFontMetricsF(f.titleSelected).height())));
    const qreal chipHeight = QFontMetricsF(f.chip).height() + 3;
    m_metaHeight =
        int(std::ceil(std::max({chipHeight, QFontMetricsF(f.appName).height(), QFontMetricsF(f.time).height()})));
    const qreal content = std::max(tileSide, qreal(m_titleHeight + kLineSpacing + m_metaHeight));
    m_itemRowHeight = int(std::ceil(content + 2 * kRowPaddingY));
    m_donationRowHeight = m_itemRowHeight;
}

HistoryRowDelegate::~HistoryRowDelegate() = default;

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    int height = index.data(HistoryListModel::IsDonationRole).toBool() ? m_donationRowHeight : m_itemRowHeight;
    // The list's padding and the spacing between rows belong to the cells, so that
    // they scroll with the rows.
    if (row == 0)
        height += int(listPaddingY);
    height += row == index.model()->rowCount() - 1 ? int(listPaddingY) : int(rowSpacing);
    return QSize(option.rect.width() > 0 ? option.rect.width() : 348, height);
}

QRectF HistoryRowDelegate::rowRect(const QRect& cellRect, const QModelIndex& index) const
{
    const qreal top = cellRect.top() + (index.row() == 0 ? listPaddingY : 0);
    const qreal height = index.data(HistoryListModel::IsDonationRole).toBool() ? m_donationRowHeight : m_itemRowHeight;
    return QRectF(cellRect.left() + listPaddingX, top, cellRect.width() - 2 * listPaddingX, height);
}

void HistoryRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    // The donation row's widget sits on the row, not on the gaps around it.
    editor->setGeometry(rowRect(option.rect, index).toAlignedRect());
}

RowMarker HistoryRowDelegate::marker(const ClipboardItemRecord& item)
{
    if (item.pinboardID == PinboardRecord::credentialsPinboardID || item.isSensitive)
        return RowMarker::credential;
    if (item.pinboardID.has_value() || item.isPinned)
        return RowMarker::pin;
    return RowMarker::none;
}

QString HistoryRowDelegate::shortcutBadgeText(int position)
{
    if (position < 0 || position > 8)
        return QString();
    return shortcutModifier + QString::number(position + 1);
}

HistoryRowGeometry HistoryRowDelegate::geometry(const QRectF& row, const ClipboardItemRecord& item, int position,
                                                bool selected) const
{
    const RowFonts& f = fonts();
    HistoryRowGeometry g;
    g.row = row;
    const qreal centreY = row.center().y();
    g.tile = QRectF(row.left() + kRowPaddingX, centreY - tileSide / 2, tileSide, tileSide);

    qreal columnRight = row.right() - kRowPaddingX;
    const QString badge = shortcutBadgeText(position);
    if (!badge.isEmpty()) {
        const QFontMetricsF metrics(f.badge);
        const QSizeF size(std::ceil(metrics.horizontalAdvance(badge) + 11), std::ceil(metrics.height() + 5));
        g.badge = QRectF(QPointF(columnRight - size.width(), centreY - size.height() / 2), size);
        columnRight = g.badge.left() - kRowSpacing;
    }
    const qreal columnLeft = g.tile.right() + kRowSpacing;
    const qreal columnWidth = std::max(0.0, columnRight - columnLeft);
    const qreal blockTop = centreY - (m_titleHeight + kLineSpacing + m_metaHeight) / 2.0;

    // Title line.
    const QFontMetricsF titleMetrics(selected ? f.titleSelected : f.title);
    const qreal markerBox = symbolBox(kMarkerSize);
    const qreal markerRoom = marker(item) == RowMarker::none ? 0 : markerBox + kTitleSpacing;
    const qreal titleWidth =
        std::min(std::ceil(titleMetrics.horizontalAdvance(shownTitle(item))), std::max(0.0, columnWidth - markerRoom));
    g.title = QRectF(columnLeft, blockTop, titleWidth, m_titleHeight);
    if (markerRoom > 0)
        g.marker =
            QRectF(g.title.right() + kTitleSpacing, blockTop + (m_titleHeight - markerBox) / 2, markerBox, markerBox);

    // Meta line.
    const qreal metaTop = blockTop + m_titleHeight + kLineSpacing;
    const QFontMetricsF chipMetrics(f.chip);
    const qreal chipHeight = std::ceil(chipMetrics.height() + 3);
    const qreal chipWidth =
        std::ceil(5.5 + symbolBox(kChipSymbolSize) + 3 + chipMetrics.horizontalAdvance(displayName(item.kind)) + 5.5);
    g.chip = QRectF(columnLeft, metaTop + (m_metaHeight - chipHeight) / 2, chipWidth, chipHeight);
    const QFontMetricsF timeMetrics(f.time);
    const QString time = RelativeTimeText::format(item.lastUsedAt, m_now ? m_now() : QDateTime::currentDateTimeUtc());
    const qreal timeWidth = std::ceil(timeMetrics.horizontalAdvance(time));
    g.time = QRectF(columnRight - timeWidth, metaTop, timeWidth, m_metaHeight);
    if (item.sourceAppName && !item.sourceAppName->isEmpty()) {
        const qreal left = g.chip.right() + kMetaSpacing;
        const qreal width = std::min(std::ceil(QFontMetricsF(f.appName).horizontalAdvance(*item.sourceAppName)),
                                     g.time.left() - kMetaSpacing - left);
        if (width > 0)
            g.appName = QRectF(left, metaTop, width, m_metaHeight);
    }
    return g;
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRectF rect = rowRect(option.rect, index);
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (index.data(HistoryListModel::IsDonationRole).toBool()) {
        // The donation row's own widget covers this; until there is one, a quiet row
        // keeps its place and shows whether it is selected.
        const QColor pink(255, 45, 85);
        const QPainterPath shape = continuousRoundedRect(rect, 9);
        painter->fillPath(shape, VeskTheme::withOpacity(pink, selected ? 0.2 : 0.07));
        strokeInside(*painter, rect, 9, VeskTheme::withOpacity(pink, selected ? 0.55 : 0.22));
    } else if (const QVariant item = index.data(HistoryListModel::ItemRole); item.isValid()) {
        paintItemRow(*painter, rect, item.value<ClipboardItemRecord>(),
                     index.data(HistoryListModel::ItemPositionRole).toInt(),
                     index.data(Qt::DecorationRole).value<QIcon>(), selected, hovered, scheme);
    }
    painter->restore();
}

ItemThumbnailCache::State HistoryRowDelegate::thumbnailState(const ClipboardItemRecord& item) const
{
    if (item.kind != ClipboardItemKind::image || !item.thumbnailPNG || item.thumbnailPNG->isEmpty())
        return ItemThumbnailCache::State::none;
    if (m_thumbnails.state(item.id) == ItemThumbnailCache::State::none) {
        // Not decoded yet (or dropped for memory): decoding starts elsewhere, the row
        // shows it when ready.
        m_thumbnails.request(item);
    }
    return m_thumbnails.state(item.id);
}

void HistoryRowDelegate::paintItemRow(QPainter& painter, const QRectF& rowRect, const ClipboardItemRecord& item,
                                      int position, const QIcon& icon, bool selected, bool hovered,
                                      ColorScheme scheme) const
{
    const RowFonts& f = fonts();
    const HistoryRowGeometry g = geometry(rowRect, item, position, selected);
    const bool dark = scheme == ColorScheme::dark;
    const QPainterPath shape = continuousRoundedRect(rowRect, kRowRadius);

    // Under the face: the selected or the hovered fill.
    if (selected) {
        QLinearGradient fill(rowRect.topLeft(), rowRect.topRight());
        fill.setColorAt(0, VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.26 : 0.14));
        fill.setColorAt(1, VeskTheme::withOpacity(VeskTheme::brandCyan(), dark ? 0.14 : 0.08));
        painter.fillPath(shape, fill);
    } else if (hovered) {
        painter.fillPath(shape, VeskTheme::elevatedControlFill(scheme));
    }

    // The face: drawn once into a pixmap and then only copied while everything it was
    // painted from stays the same.
    const QString ago = RelativeTimeText::format(item.lastUsedAt, m_now ? m_now() : QDateTime::currentDateTimeUtc());
    const ItemThumbnailCache::State thumbnail = thumbnailState(item);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    PaintedFaceInputs inputs{item, position, ago, thumbnail, icon.cacheKey(), scheme, rowRect.size(), ratio};
    if (const QPixmap* face = m_faces.find(item.id, inputs)) {
        painter.drawPixmap(rowRect.topLeft(), *face);
    } else {
        QPixmap pixmap((rowRect.size() * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter facePainter(&pixmap);
        facePainter.setRenderHint(QPainter::Antialiasing);
        facePainter.setRenderHint(QPainter::TextAntialiasing);
        facePainter.translate(-rowRect.topLeft());
        paintFace(facePainter, g, item, icon, ago, scheme);
        facePainter.end();
        painter.drawPixmap(rowRect.topLeft(), pixmap);
        m_faces.insert(item.id, std::move(inputs), pixmap);
    }

    // Over the face: what the selection changes.
    painter.setFont(selected ? f.titleSelected : f.title);
    painter.setPen(VeskTheme::primaryLabel(scheme));
    const QString title = painter.fontMetrics().elidedText(shownTitle(item), Qt::ElideRight, int(g.title.width()));
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    switch (marker(item)) {
    case RowMarker::credential:
        SymbolGlyphs::paint(painter, g.marker, "key.fill"_sym, VeskTheme::brandRose());
        break;
    case RowMarker::pin:
        SymbolGlyphs::paint(painter, g.marker, "pin.fill"_sym, VeskTheme::systemOrange(scheme));
        break;
    case RowMarker::none:
        break;
    }

    if (!g.badge.isEmpty()) {
        const QPainterPath badge = continuousRoundedRect(g.badge, 5);
        painter.fillPath(badge,
                         selected ? VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.22 : 0.12)
                                  : VeskTheme::subtleFill(scheme));
        strokeInside(painter, g.badge, 5,
                     selected ? VeskTheme::withOpacity(VeskTheme::brandIndigo(), 0.35)
                              : VeskTheme::hairlineColor(scheme));
        painter.setFont(f.badge);
        painter.setPen(selected ? VeskTheme::brandIndigo() : VeskTheme::secondaryLabel(scheme));
        painter.drawText(g.badge, Qt::AlignCenter | Qt::TextSingleLine, shortcutBadgeText(position));
    }

    if (selected) {
        const QRectF capsule(rowRect.left() + 2, rowRect.center().y() - 11, 3, 22);
        painter.fillPath(continuousRoundedRect(capsule, 1.5), VeskTheme::brandGradient(capsule));
        strokeInside(painter, rowRect, kRowRadius, VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.5 : 0.35));
    }
}

void HistoryRowDelegate::paintFace(QPainter& painter, const HistoryRowGeometry& g, const ClipboardItemRecord& item,
                                   const QIcon& icon, const QString& relativeTime, ColorScheme scheme) const
{
    const RowFonts& f = fonts();
    const bool dark = scheme == ColorScheme::dark;
    const QColor accent = VeskTheme::accentColor(item.kind, scheme);

    paintLeadingTile(painter, g.tile, item, icon, scheme);

    // Kind chip.
    painter.fillPath(continuousRoundedRect(g.chip, 4.5), VeskTheme::withOpacity(accent, dark ? 0.16 : 0.11));
    const qreal chipSymbol = symbolBox(kChipSymbolSize);
    SymbolGlyphs::paint(painter,
                        QRectF(g.chip.left() + 5.5, g.chip.center().y() - chipSymbol / 2, chipSymbol, chipSymbol),
                        VeskTheme::symbolName(item.kind), accent);
    painter.setFont(f.chip);
    painter.setPen(accent);
    painter.drawText(QRectF(g.chip.left() + 5.5 + chipSymbol + 3, g.chip.top(), g.chip.width(), g.chip.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayName(item.kind));

    if (!g.appName.isEmpty()) {
        painter.setFont(f.appName);
        painter.setPen(VeskTheme::secondaryLabel(scheme));
        painter.drawText(g.appName, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(*item.sourceAppName, Qt::ElideRight, int(g.appName.width())));
    }
    painter.setFont(f.time);
    painter.setPen(VeskTheme::tertiaryLabel(scheme));
    painter.drawText(g.time, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, relativeTime);
}

void HistoryRowDelegate::paintLeadingTile(QPainter& painter, const QRectF& tile, const ClipboardItemRecord& item,
                                          const QIcon& icon, ColorScheme scheme) const
{
    const QPainterPath shape = continuousRoundedRect(tile, 7);
    if (item.kind == ClipboardItemKind::image && item.thumbnailPNG && !item.thumbnailPNG->isEmpty()) {
        const ItemThumbnailCache::State state = m_thumbnails.state(item.id);
        if (state == ItemThumbnailCache::State::ready) {
            painter.save();
            painter.setClipPath(shape);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(tile, m_thumbnails.tile(item.id));
            painter.restore();
            strokeInside(painter, tile, 7, VeskTheme::hairlineColor(scheme));
            return;
        }
        if (state != ItemThumbnailCache::State::failed) {
            // Not decoded yet: the place is kept.
            paintAppIconBadge(painter, tile, QIcon(), scheme);
            return;
        }
    }
    if (item.kind == ClipboardItemKind::color) {
        const QColor colour = itemColor(item, scheme);
        paintShadow(painter, shape, VeskTheme::withOpacity(colour, 0.3), 3, QPointF(0, 1));
        painter.fillPath(shape, colour);
        strokeInside(painter, tile, 7, VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme), 0.18));
        return;
    }
    paintAppIconBadge(painter, tile, icon, scheme);
}

void HistoryRowDelegate::paintAppIconBadge(QPainter& painter, const QRectF& rect, const QIcon& icon, ColorScheme scheme)
{
    painter.fillPath(continuousRoundedRect(rect, 7), VeskTheme::elevatedControlFill(scheme));
    strokeInside(painter, rect, 7, VeskTheme::hairlineColor(scheme));
    if (!icon.isNull()) {
        const QRectF iconRect(rect.center().x() - 11, rect.center().y() - 11, 22, 22);
        icon.paint(&painter, iconRect.toAlignedRect());
    }
}

bool HistoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        if (const QVariant data = index.data(HistoryListModel::ItemRole); data.isValid()) {
            const ClipboardItemRecord item = data.value<ClipboardItemRecord>();
            const bool selected = view && view->selectionModel() && view->selectionModel()->isSelected(index);
            const HistoryRowGeometry g = geometry(rowRect(option.rect, index), item,
                                                  index.data(HistoryListModel::ItemPositionRole).toInt(), selected);
            if (marker(item) == RowMarker::credential && g.marker.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), markerHelpText(), view, g.marker.toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace tessarine
