#include "app/views/history/HistoryListModel.h"

#include "app/coordinator/AppStore.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tessarine {

HistoryListModel::HistoryListModel(AppStore& store, QObject* parent) : QAbstractListModel(parent), m_store(&store)
{
    m_rows = targetRows();
    connect(&store, &AppStore::itemsChanged, this, &HistoryListModel::sync);
    // Whether the donation row is shown follows the search text and the settings.
    connect(&store, &AppStore::searchQueryChanged, this, &HistoryListModel::sync);
    connect(&store, &AppStore::settingsChanged, this, &HistoryListModel::sync);
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.isDonation ? QStringLiteral("赞赏支持 Tessarine") : row.item.summaryTitle();
    case ItemIDRole:
        return row.id;
    case IsDonationRole:
        return row.isDonation;
    case ItemRole:
        return row.isDonation ? QVariant() : QVariant::fromValue(row.item);
    case ItemPositionRole:
        return itemPosition(index.row());
    case Qt::DecorationRole: {
        if (row.isDonation || !m_store)
            return QVariant();
        const QString key = row.item.sourceBundleID.value_or(QString());
        auto found = m_icons.constFind(key);
        if (found == m_icons.constEnd())
            found = m_icons.insert(key, m_store->appIcon(row.item.sourceBundleID));
        return found.value();
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ItemIDRole, "itemID");
    names.insert(IsDonationRole, "isDonation");
    names.insert(ItemRole, "item");
    names.insert(ItemPositionRole, "itemPosition");
    return names;
}

const ClipboardItemRecord* HistoryListModel::itemAt(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).isDonation)
        return nullptr;
    return &m_rows.at(row).item;
}

bool HistoryListModel::isDonationRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).isDonation;
}

int HistoryListModel::itemPosition(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).isDonation)
        return -1;
    return hasDonationRow() ? row - 1 : row;
}

int HistoryListModel::rowOf(const QString& itemID) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == itemID)
            return row;
    }
    return -1;
}

int HistoryListModel::firstItemRow() const
{
    const int row = hasDonationRow() ? 1 : 0;
    return row < m_rows.size() ? row : -1;
}

QList<HistoryListModel::Row> HistoryListModel::targetRows() const
{
    QList<Row> rows;
    if (!m_store)
        return rows;
    const QList<ClipboardItemRecord>& items = m_store->items();
    rows.reserve(items.size() + 1);
    if (m_store->shouldShowDonationCard())
        rows.append(Row{AppStore::donationSentinelID, true, {}});
    QSet<QString> seen;
    for (const ClipboardItemRecord& item : items) {
        // Ids key the rows; a repeated id would break that, so its first listing wins.
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        rows.append(Row{item.id, false, item});
    }
    return rows;
}

void HistoryListModel::addView(QWidget& view)
{
    m_views.append(QPointer<QWidget>(&view));
}

bool HistoryListModel::hasShownView() const
{
    return std::any_of(m_views.cbegin(), m_views.cend(),
                       [](const QPointer<QWidget>& view) { return view && view->isVisible(); });
}

void HistoryListModel::sync()
{
    // Views left alone (a model of its own in a test, say) keep it current all the time.
    const bool anyView = std::any_of(m_views.cbegin(), m_views.cend(), [](const QPointer<QWidget>& v) { return v; });
    if (anyView && !hasShownView()) {
        m_stale = true;
        return;
    }
    applyTarget();
}

void HistoryListModel::catchUp()
{
    if (m_stale)
        applyTarget();
}

void HistoryListModel::applyTarget()
{
    m_stale = false;
    m_icons.clear();
    const QList<Row> target = targetRows();
    QHash<QString, int> targetRowOf;
    targetRowOf.reserve(target.size());
    for (int i = 0; i < target.size(); ++i)
        targetRowOf.insert(target.at(i).id, i);

    // 1. Rows whose item left the list go, in contiguous blocks from the bottom.
    for (int row = int(m_rows.size()) - 1; row >= 0;) {
        if (targetRowOf.contains(m_rows.at(row).id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !targetRowOf.contains(m_rows.at(first - 1).id))
            --first;
        beginRemoveRows(QModelIndex(), first, row);
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // 2. New items come in. When the kept rows are already in the new order, each
    //    goes straight to its place; otherwise at the end, and step 3 orders them.
    QSet<QString> kept;
    for (const Row& row : std::as_const(m_rows))
        kept.insert(row.id);
    bool keptInOrder = true;
    {
        int previous = -1;
        for (const Row& row : std::as_const(m_rows)) {
            const int at = targetRowOf.value(row.id);
            if (at < previous) {
                keptInOrder = false;
                break;
            }
            previous = at;
        }
    }
    if (keptInOrder) {
        for (int i = 0; i < target.size(); ++i) {
            if (kept.contains(target.at(i).id))
                continue;
            // Rows before i are exactly target[0..i) at this point.
            beginInsertRows(QModelIndex(), i, i);
            m_rows.insert(i, target.at(i));
            endInsertRows();
        }
    } else {
        QList<Row> fresh;
        for (const Row& row : target) {
            if (!kept.contains(row.id))
                fresh.append(row);
        }
        if (!fresh.isEmpty()) {
            const int first = int(m_rows.size());
            beginInsertRows(QModelIndex(), first, first + int(fresh.size()) - 1);
            m_rows.append(fresh);
            endInsertRows();
        }
    }

    // 3. Kept rows move to their new places, carrying their persistent indexes.
    bool ordered = true;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id != target.at(i).id) {
            ordered = false;
            break;
        }
    }
    if (!ordered) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            const int to = targetRowOf.value(m_rows.at(index.row()).id, -1);
            after.append(to < 0 ? QModelIndex() : createIndex(to, index.column()));
        }
        QHash<QString, int> currentRowOf;
        currentRowOf.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            currentRowOf.insert(m_rows.at(i).id, i);
        QList<Row> reordered;
        reordered.reserve(target.size());
        for (const Row& row : target)
            reordered.append(m_rows.at(currentRowOf.value(row.id)));
        m_rows = std::move(reordered);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // 4. Changed records repaint their rows (a position change shows through the layout change).
    int firstChanged = -1;
    int lastChanged = -1;
    for (int i = 0; i < target.size(); ++i) {
        if (m_rows.at(i).item == target.at(i).item)
            continue;
        m_rows[i].item = target.at(i).item;
        if (firstChanged < 0)
            firstChanged = i;
        lastChanged = i;
    }
    if (firstChanged >= 0)
        Q_EMIT dataChanged(index(firstChanged), index(lastChanged));
}

}  // namespace tessarine
