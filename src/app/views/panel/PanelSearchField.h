#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QImage>
#include <QTimer>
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
    /// How long the caret blinks after the last key, click or focus, as in the desktop's own
    /// text fields; it then stays lit, and a panel left open no longer wakes the program.
    static constexpr int caretBlinkLimitMs = 10000;

    explicit PanelSearchField(QWidget* parent = nullptr);
    ~PanelSearchField() override;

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
    /// Shortens caretBlinkLimitMs, for tests.
    void setCaretBlinkLimit(int ms) { m_caretRest.setInterval(ms); }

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
    /// The caret blinks again, for caretBlinkLimitMs.
    void wakeCaret();
    void restCaret();
    /// Gives the application back the desktop's blink period, if the caret rests.
    void endCaretRest();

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
    QTimer m_caretRest;
    // The caret rests by setting the application's blink period to none: the line edit
    // offers no blinking of its own to stop.
    bool m_caretResting = false;
};

}  // namespace tessarine
