#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QMarginsF>
#include <QString>

namespace tessarine {

/// The donation views' buttons: a label (a symbol, a text or both) on a painted
/// ground, drawn without the desktop's bezel. The help text is the tooltip.
class DonationButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look {
        capsule,      ///< primary colour at 0.09 in a capsule (the plain remove buttons)
        glassSquare,  ///< white at 0.22 in a small rounded rectangle (zoom, on the gradient)
        prominent,    ///< filled with the desktop's pink, white label (the showcase)
    };

    DonationButton(Look look, const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                   QMarginsF padding, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    Look look() const { return m_look; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    qreal symbolSide() const;
    qreal spacing() const;

    Look m_look;
    QString m_symbol;
    qreal m_points;
    QFont::Weight m_weight;
    QMarginsF m_padding;
    bool m_hovered = false;
};

}  // namespace tessarine
