#pragma once

#include "core/models/ClipboardModels.h"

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
class PasteStackRow;
class StackOrderBadge;
class SymbolButton;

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
