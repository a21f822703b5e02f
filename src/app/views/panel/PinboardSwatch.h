#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tessarine {

/// One colour swatch: a filled circle of 18 × 18, ringed while chosen.
class PinboardSwatch final : public QWidget {
    Q_OBJECT
public:
    PinboardSwatch(const QString& hex, QWidget* parent = nullptr);
    const QString& hex() const { return m_hex; }
    /// The swatch's colour; the system blue when its text is no colour.
    QColor fillColor() const;
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    void setRingColor(const QColor& colour);
    QSize sizeHint() const override { return {18, 18}; }

Q_SIGNALS:
    void tapped(const QString& hex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_hex;
    bool m_chosen = false;
    QColor m_ring;
};

}  // namespace tessarine
