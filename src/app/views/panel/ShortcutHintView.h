#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace tessarine {

/// One key hint of the footer: the key on a small key cap, then what it does.
class ShortcutHintView final : public QWidget {
    Q_OBJECT
public:
    ShortcutHintView(const QString& keys, const QString& description, QWidget* parent = nullptr);
    const QString& keys() const { return m_keys; }
    QLabel* descriptionLabel() const { return m_description; }
    void applyAppearance(ColorScheme scheme);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF capSize() const;

    QString m_keys;
    QLabel* m_description;
    ColorScheme m_scheme = ColorScheme::light;
};

}  // namespace tessarine
