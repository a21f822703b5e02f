#pragma once

#include <QColor>
#include <QWidget>

namespace tessarine {

/// A symbol followed by a label, in one colour.
class SymbolLabel final : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& colour,
                QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    QColor m_colour;
};

}  // namespace tessarine
