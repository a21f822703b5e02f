#pragma once

#include "core/models/ClipboardModels.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tessarine {

class AppStore;

/// A flat button that draws one symbol, for the overlay's close and remove buttons.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, qreal points, QWidget* parent = nullptr);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_points;
};

/// The capsule that shows the paste order ("顺序 FIFO" or "逆序 LIFO") and switches it.
class StackOrderBadge final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StackOrderBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// One queued item: its one-based position, its title and its remove button; the row
/// that pastes next is tinted with the accent colour.
class PasteStackRow final : public QWidget {
    Q_OBJECT
public:
    explicit PasteStackRow(QWidget* parent = nullptr);

    void present(const ClipboardItemRecord& item, int position, bool isNext);
    const QString& itemID() const { return m_itemID; }
    /// Zero-based position in the queue.
    int position() const { return m_position; }
    bool isNext() const { return m_isNext; }
    const QString& title() const { return m_title; }
    SymbolButton* removeButton() const { return m_remove; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void removeRequested(const QString& itemID);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_itemID;
    QString m_title;
    int m_position = 0;
    bool m_isNext = false;
    SymbolButton* m_remove;
};

/// The whole content of the paste-stack panel: whether the stack is collecting, its
/// order, the queued items in queue order with the one that pastes next highlighted,
/// and the controls to switch the order, close the panel, remove an item, switch
/// collecting, clear the queue and paste the next item. It follows the coordinator's
/// mirrors of the queue and keeps no state of its own; it never takes the keyboard,
/// so the application being pasted into stays in front. Main thread.
class PasteStackOverlayView final : public QWidget {
    Q_OBJECT
public:
    explicit PasteStackOverlayView(AppStore& store, QWidget* parent = nullptr);

    /// The rows, in queue order.
    QList<PasteStackRow*> rows() const;
    bool showsEmptyState() const;
    /// The text under the empty state's symbol.
    QString emptyStateText() const;
    /// Whether the status dot is green (collecting).
    bool statusDotIsCollecting() const;

    StackOrderBadge* orderBadge() const { return m_orderBadge; }
    SymbolButton* closeButton() const { return m_close; }
    QCheckBox* collectCheckBox() const { return m_collect; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* pasteNextButton() const { return m_pasteNext; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void syncRows();
    void restyle();

    QPointer<AppStore> m_store;
    QWidget* m_statusDot;
    QLabel* m_title;
    StackOrderBadge* m_orderBadge;
    SymbolButton* m_close;
    QStackedWidget* m_content;
    QWidget* m_emptyState;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rowsLayout;
    QCheckBox* m_collect;
    QPushButton* m_clear;
    QPushButton* m_pasteNext;
    QWidget* m_border;
    QList<QWidget*> m_dividers;
    /// Rows by item id, so an item keeps its row while the queue changes around it.
    QHash<QString, PasteStackRow*> m_rows;
    QList<PasteStackRow*> m_order;
};

}  // namespace tessarine
