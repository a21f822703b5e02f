#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace tessarine {

/// One key hint of the footer: the key on a small key cap, then what it does.
class ShortcutHintView final : public QWidget {
    Q_OBJECT
public:
    /// A stretch of the key text drawn in one font: letters in the monospaced face, key
    /// symbols ("↩", "⇧") in a face that has them, grown to the height of the letters:
    /// at the cap's size most faces draw them a few pixels high.
    struct KeyPiece {
        QString text;
        QFont font;
        bool isSymbol = false;
    };
    /// The key text cut into its pieces, in order.
    QList<KeyPiece> keyPieces() const;
    /// The cap drawn around the key text, in logical pixels.
    QSizeF capSize() const;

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
    QString m_keys;
    QLabel* m_description;
    ColorScheme m_scheme = ColorScheme::light;
};

}  // namespace tessarine
