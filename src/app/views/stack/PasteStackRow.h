#pragma once

#include "core/models/ClipboardModels.h"

#include <QString>
#include <QWidget>

namespace tessarine {

class SymbolButton;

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

}  // namespace tessarine
