#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tessarine {

/// One symbol of the SymbolGlyphs table, sized for text of `points` design points.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    explicit SymbolView(QWidget* parent = nullptr);

    void setSymbol(const QString& name, qreal points, const QColor& colour);
    const QString& symbol() const { return m_symbol; }
    const QColor& colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_points = 12;
    QColor m_colour;
};

}  // namespace tessarine
