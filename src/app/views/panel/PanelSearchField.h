#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QImage>
#include <QWidget>

#include <tuple>

class QLineEdit;

namespace tessarine {

class PaintedButton;

/// The search row: magnifying glass, borderless text field and clear button on a
/// rounded field whose border follows the keyboard focus.
class PanelSearchField final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 11;

    explicit PanelSearchField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    PaintedButton* clearButton() const { return m_clear; }
    bool isFocused() const { return m_focused; }
    /// The hint shown in the empty field. The row paints it rather than the line edit, which
    /// would lay the text out again on every blink of its caret.
    QString placeholderText() const;
    /// How many times the field's face (its fill, border and hint) has been drawn afresh.
    int faceRenderCount() const { return m_faceRenders; }
    /// Shows `text` unless it is already there (the text cursor stays put then).
    void setText(const QString& text);
    void applyAppearance(ColorScheme scheme);

Q_SIGNALS:
    /// The user edited the text; the whole text, untrimmed.
    void edited(const QString& text);
    void cleared();
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateClearButton();
    bool showsPlaceholder() const;
    void renderFace();

    QLineEdit* m_edit;
    PaintedButton* m_clear;
    QWidget* m_glyph;
    bool m_focused = false;
    ColorScheme m_scheme = ColorScheme::light;
    bool m_preediting = false;
    // Fill, border and hint, drawn once per size, appearance, focus and hint state.
    QImage m_face;
    std::tuple<QSize, QRect, ColorScheme, bool, bool, qreal> m_faceKey;
    int m_faceRenders = 0;
};

}  // namespace tessarine
