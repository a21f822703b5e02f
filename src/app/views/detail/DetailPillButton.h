#pragma once

#include <QAbstractButton>

namespace tessarine {

/// The inspector header's buttons: a symbol and a label on a rounded rectangle,
/// either quiet (elevated fill, hairline) or prominent (brand gradient, white label).
class DetailPillButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { quiet, prominent };
    DetailPillButton(Style style, const QString& symbol, const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    Style m_style;
    QString m_symbol;
};

}  // namespace tessarine
