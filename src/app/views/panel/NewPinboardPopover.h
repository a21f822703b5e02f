#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessarine {

class PinboardSwatch;

/// The small window that names and colours a new pinboard, attached below the add
/// button. A popup above every window, the always-on-top panel included; a click
/// outside closes it. Its typed name and chosen colour stay while the panel lives.
class NewPinboardPopover final : public QWidget {
    Q_OBJECT
public:
    /// The swatch colours, in order.
    static const QStringList presetColors;
    /// The colour chosen at first.
    static const QString initialColor;

    explicit NewPinboardPopover(QWidget* parent = nullptr);

    /// Empties the name, keeps the chosen colour, and shows the popover below `anchor`.
    void openBelow(QWidget* anchor);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* createButton() const { return m_create; }
    QLabel* titleLabel() const { return m_title; }
    const QList<PinboardSwatch*>& swatches() const { return m_swatches; }
    const QString& chosenColor() const { return m_color; }
    void chooseColor(const QString& hex);
    /// Whether "创建" can be pressed: the name is not blank after stripping spaces and tabs.
    bool canCreate() const;

    void applyAppearance(ColorScheme scheme);

Q_SIGNALS:
    /// "创建" was pressed: the name as typed and the chosen colour. The popover has closed.
    void createRequested(const QString& name, const QString& colorHex);
    /// The popover was closed, by a button, Esc or a click outside.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateCreateButton();
    void submit();

    QLabel* m_title;
    QLineEdit* m_name;
    QList<PinboardSwatch*> m_swatches;
    QPushButton* m_cancel;
    QPushButton* m_create;
    QString m_color;
    ColorScheme m_scheme = ColorScheme::light;
};

}  // namespace tessarine
