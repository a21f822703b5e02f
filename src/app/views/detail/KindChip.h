#pragma once

#include <QColor>
#include <QWidget>

namespace tessarine {

/// A small painted chip: text in the accent colour on an accent-tinted capsule.
class KindChip final : public QWidget {
    Q_OBJECT
public:
    KindChip(const QString& text, const QColor& accent, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_accent;
};

}  // namespace tessarine
