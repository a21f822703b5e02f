#pragma once

#include "core/models/ClipboardModels.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace tessarine {

class AppStore;

/// The history's rows, shared by both layouts: the donation row first while the
/// coordinator shows the donation card, then every listed item in the coordinator's
/// order. Rows are keyed by item id, so a reload moves, inserts and removes rows
/// instead of resetting them and an item keeps its row (and every persistent index on
/// it) across reloads. Qt::DecorationRole is the source application's icon.
class HistoryListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ItemIDRole = Qt::UserRole + 1,  ///< QString: item id, or the donation identifier
        IsDonationRole,                 ///< bool
        ItemRole,                       ///< ClipboardItemRecord (none for the donation row)
        ItemPositionRole,               ///< int: zero-based position in the history, -1 for the donation row
    };

    explicit HistoryListModel(AppStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The item of `row`; null for the donation row or a row out of range.
    const ClipboardItemRecord* itemAt(int row) const;
    bool isDonationRow(int row) const;
    /// Zero-based position of the row's item in the history (the donation row does not count); -1 for none.
    int itemPosition(int row) const;
    /// The row with this item id (or the donation identifier); -1 when none.
    int rowOf(const QString& itemID) const;
    /// The row of the first item; -1 when no item is listed.
    int firstItemRow() const;
    bool hasDonationRow() const { return !m_rows.isEmpty() && m_rows.first().isDonation; }

    /// Brings the rows in line with the coordinator. Runs by itself on every change
    /// of the list, the search text or the settings; while the model has views and none
    /// of them is shown it only notes that the rows are stale.
    void sync();
    /// Brings stale rows in line; a view calls it as it shows, before it lays out or paints.
    void catchUp();
    /// Whether a change waits for a view to show.
    bool isStale() const { return m_stale; }
    /// A view of the rows: from now on the rows follow the coordinator only while a view
    /// is shown (a hidden panel does no work per copy).
    void addView(QWidget& view);

private:
    struct Row {
        QString id;
        bool isDonation = false;
        ClipboardItemRecord item;
    };
    QList<Row> targetRows() const;
    bool hasShownView() const;
    void applyTarget();

    QPointer<AppStore> m_store;
    QList<Row> m_rows;
    QList<QPointer<QWidget>> m_views;
    bool m_stale = false;
    /// Icons by application id for as long as the list stays the same; the coordinator
    /// looks an unknown application up again on every call.
    mutable QHash<QString, QIcon> m_icons;
};

}  // namespace tessarine
