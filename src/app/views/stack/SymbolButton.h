#pragma once

#include <QAbstractButton>
#include <QString>

namespace tessarine {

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

}  // namespace tessarine
