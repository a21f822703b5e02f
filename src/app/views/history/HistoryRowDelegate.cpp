#include "app/views/history/HistoryRowDelegate.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/history/RelativeTimeText.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "core/models/UnicodeText.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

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

HistoryRowDelegate::HistoryRowDelegate(AppStore& store, HistoryListModel& model, ItemThumbnailCache& thumbnails,
                                       QObject* parent)
    : QStyledItemDelegate(parent), m_store(&store), m_model(model), m_thumbnails(thumbnails)
{
    const RowFonts& f = fonts();
    m_titleHeight = int(std::ceil(std::max(QFontMetricsF(f.title).height(), QFontMetricsF(f.titleSelected).height())));
    const qreal chipHeight = QFontMetricsF(f.chip).height() + 3;
    m_metaHeight = int(std::ceil(std::max({chipHeight, QFontMetricsF(f.appName).height(),
                                           QFontMetricsF(f.time).height()})));
    const qreal content = std::max(tileSide, qreal(m_titleHeight + kLineSpacing + m_metaHeight));
    m_itemRowHeight = int(std::ceil(content + 2 * kRowPaddingY));
    m_donationRowHeight = m_itemRowHeight;
    m_rowCache.setMaxCost(rowCacheKilobytes);
    connect(&store, &AppStore::itemsChanged, this, [this] {
        m_icons.clear();
        m_rowCache.clear();
    });
}

QIcon HistoryRowDelegate::appIcon(const std::optional<QString>& bundleID) const
{
    if (!m_store)
        return QIcon();
    const QString key = bundleID.value_or(QString());
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, m_store->appIcon(bundleID));
    return found.value();
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    int height = m_model.isDonationRow(row) ? m_donationRowHeight : m_itemRowHeight;
    // The list's padding and the spacing between rows belong to the cells, so that
    // they scroll with the rows.
    if (row == 0)
        height += int(listPaddingY);
    height += row == m_model.rowCount() - 1 ? int(listPaddingY) : int(rowSpacing);
    return QSize(option.rect.width() > 0 ? option.rect.width() : 348, height);
}

QRectF HistoryRowDelegate::rowRect(const QRect& cellRect, int row) const
{
    const qreal top = cellRect.top() + (row == 0 ? listPaddingY : 0);
    const qreal height = m_model.isDonationRow(row) ? m_donationRowHeight : m_itemRowHeight;
    return QRectF(cellRect.left() + listPaddingX, top, cellRect.width() - 2 * listPaddingX, height);
}

void HistoryRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    // The donation row's widget sits on the row, not on the gaps around it.
    editor->setGeometry(rowRect(option.rect, index.row()).toAlignedRect());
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

HistoryRowGeometry HistoryRowDelegate::geometry(const QRectF& row, const ClipboardItemRecord& item, int position) const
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
    const bool selected = isSelected(item);
    const QFontMetricsF titleMetrics(selected ? f.titleSelected : f.title);
    const qreal markerBox = symbolBox(kMarkerSize);
    const qreal markerRoom = marker(item) == RowMarker::none ? 0 : markerBox + kTitleSpacing;
    const qreal titleWidth = std::min(std::ceil(titleMetrics.horizontalAdvance(shownTitle(item))),
                                      std::max(0.0, columnWidth - markerRoom));
    g.title = QRectF(columnLeft, blockTop, titleWidth, m_titleHeight);
    if (markerRoom > 0)
        g.marker = QRectF(g.title.right() + kTitleSpacing, blockTop + (m_titleHeight - markerBox) / 2, markerBox,
                          markerBox);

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

bool HistoryRowDelegate::isSelected(const ClipboardItemRecord& item) const
{
    if (!m_store)
        return false;
    const QList<ClipboardItemRecord>& items = m_store->items();
    if (items.isEmpty())
        return false;
    // The coordinator's selected item: the one with the selected id, else the first.
    const std::optional<QString>& selected = m_store->selectedItemID();
    if (selected) {
        if (item.id == *selected)
            return true;
        if (m_model.rowOf(*selected) >= 0 && *selected != AppStore::donationSentinelID)
            return false;
    }
    return item.id == items.first().id;
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const QRectF rect = rowRect(option.rect, row);
    const ColorScheme scheme = Appearance::shared().colorScheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (m_model.isDonationRow(row)) {
        // The donation row's own widget covers this; until there is one, a quiet row
        // keeps its place and shows whether it is selected.
        const bool selected = m_store && m_store->selectedItemID() == AppStore::donationSentinelID;
        const QColor pink(255, 45, 85);
        const QPainterPath shape = continuousRoundedRect(rect, 9);
        painter->fillPath(shape, VeskTheme::withOpacity(pink, selected ? 0.2 : 0.07));
        strokeInside(*painter, rect, 9, VeskTheme::withOpacity(pink, selected ? 0.55 : 0.22));
    } else if (const ClipboardItemRecord* item = m_model.itemAt(row)) {
        // Scrolling repaints the same rows over and over: each look of a row is drawn
        // once into a pixmap and then only copied.
        const int position = m_model.itemPosition(row);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QString key = rowCacheKey(*item, position, rect, scheme, ratio);
        if (const QPixmap* cached = m_rowCache.object(key)) {
            painter->drawPixmap(rect.topLeft(), *cached);
        } else {
            QPixmap pixmap((rect.size() * ratio).toSize());
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter rowPainter(&pixmap);
            rowPainter.setRenderHint(QPainter::Antialiasing);
            rowPainter.setRenderHint(QPainter::TextAntialiasing);
            rowPainter.translate(-rect.topLeft());
            paintItemRow(rowPainter, rect, *item, position, scheme);
            rowPainter.end();
            painter->drawPixmap(rect.topLeft(), pixmap);
            const qint64 kilobytes = std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4 / 1024);
            m_rowCache.insert(key, new QPixmap(pixmap), kilobytes);
        }
    }
    painter->restore();
}

QString HistoryRowDelegate::rowCacheKey(const ClipboardItemRecord& item, int position, const QRectF& rect,
                                        ColorScheme scheme, qreal ratio) const
{
    // Everything the row's look depends on besides the record (a new record clears the cache).
    const QChar thumbnail = item.kind != ClipboardItemKind::image
                                ? QLatin1Char('-')
                                : QChar(QLatin1Char('0').unicode() + int(m_thumbnails.state(item.id)));
    return item.id + QLatin1Char('|') + QString::number(position) + QLatin1Char('|')
           + (isSelected(item) ? QLatin1Char('s') : QLatin1Char('-'))
           + (m_hoveredItemID == item.id ? QLatin1Char('h') : QLatin1Char('-')) + thumbnail
           + (scheme == ColorScheme::dark ? QLatin1Char('d') : QLatin1Char('l')) + QLatin1Char('|')
           + QString::number(rect.width()) + QLatin1Char('x') + QString::number(rect.height()) + QLatin1Char('@')
           + QString::number(ratio) + QLatin1Char('|')
           + RelativeTimeText::format(item.lastUsedAt, m_now ? m_now() : QDateTime::currentDateTimeUtc());
}

void HistoryRowDelegate::paintItemRow(QPainter& painter, const QRectF& rowRect, const ClipboardItemRecord& item,
                                      int position, ColorScheme scheme) const
{
    const RowFonts& f = fonts();
    const HistoryRowGeometry g = geometry(rowRect, item, position);
    const bool selected = isSelected(item);
    const bool hovered = m_hoveredItemID == item.id;
    const bool dark = scheme == ColorScheme::dark;
    const QColor accent = VeskTheme::accentColor(item.kind, scheme);
    const QPainterPath shape = continuousRoundedRect(rowRect, kRowRadius);

    if (selected) {
        QLinearGradient fill(rowRect.topLeft(), rowRect.topRight());
        fill.setColorAt(0, VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.26 : 0.14));
        fill.setColorAt(1, VeskTheme::withOpacity(VeskTheme::brandCyan(), dark ? 0.14 : 0.08));
        painter.fillPath(shape, fill);
    } else if (hovered) {
        painter.fillPath(shape, VeskTheme::elevatedControlFill(scheme));
    }

    paintLeadingTile(painter, g.tile, item, scheme);

    // Title and its marker.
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
    painter.drawText(g.time, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     RelativeTimeText::format(item.lastUsedAt, m_now ? m_now() : QDateTime::currentDateTimeUtc()));

    // Shortcut badge.
    if (!g.badge.isEmpty()) {
        const QPainterPath badge = continuousRoundedRect(g.badge, 5);
        painter.fillPath(badge, selected ? VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.22 : 0.12)
                                         : VeskTheme::subtleFill(scheme));
        strokeInside(painter, g.badge, 5,
                     selected ? VeskTheme::withOpacity(VeskTheme::brandIndigo(), 0.35) : VeskTheme::hairlineColor(scheme));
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

void HistoryRowDelegate::paintLeadingTile(QPainter& painter, const QRectF& tile, const ClipboardItemRecord& item,
                                          ColorScheme scheme) const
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
            // Not decoded yet (or dropped for memory): ask for it and keep the place.
            m_thumbnails.request(item);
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
    paintAppIconBadge(painter, tile, appIcon(item.sourceBundleID), scheme);
}

void HistoryRowDelegate::paintAppIconBadge(QPainter& painter, const QRectF& rect, const QIcon& icon,
                                           ColorScheme scheme)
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
        if (const ClipboardItemRecord* item = m_model.itemAt(index.row())) {
            const HistoryRowGeometry g = geometry(rowRect(option.rect, index.row()), *item,
                                                  m_model.itemPosition(index.row()));
            if (marker(*item) == RowMarker::credential && g.marker.contains(event->pos())) {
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
