#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

namespace tessarine {

/// A symbol and a text side by side in one colour, as a label (not clickable).
class DonationSymbolLabel final : public QWidget {
    Q_OBJECT
public:
    DonationSymbolLabel(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                        std::function<QColor(ColorScheme)> colour, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    const QString& text() const { return m_text; }
    QColor colour() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    qreal m_points;
    QFont::Weight m_weight;
    std::function<QColor(ColorScheme)> m_colour;
};

}  // namespace tessarine
