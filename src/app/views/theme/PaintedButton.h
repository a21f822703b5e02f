#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QString>
#include <QVariantAnimation>

namespace tessarine {

/// How a PaintedButton looks: an optional symbol (or coloured dot), a title and a
/// trailing text in a row, on a filled and stroked capsule or rounded rectangle.
/// Sizes are design points (logical pixels).
struct ButtonFace {
    enum class Shape { roundedRect, capsule };

    /// A SymbolGlyphs name; empty for none.
    QString symbol;
    /// The design font size the symbol stands beside.
    qreal symbolPoints = 12;
    /// The symbol's colour; the foreground when invalid.
    QColor symbolColor;
    /// A filled circle before the title instead of a symbol, when its diameter is above 0.
    qreal dotDiameter = 0;
    QColor dotColor;
    QString title;
    QFont titleFont;
    /// A second text after the title (a count), in its own font.
    QString trailing;
    QFont trailingFont;
    qreal spacing = 5;
    QMarginsF padding;
    Shape shape = Shape::roundedRect;
    qreal cornerRadius = 9;
    QColor fill = Qt::transparent;
    /// Fill with the brand gradient instead of `fill`.
    bool brandGradientFill = false;
    /// Stroked inside the edge; transparent for none.
    QColor border = Qt::transparent;
    qreal borderWidth = 1;
    QColor foreground = Qt::black;

    bool operator==(const ButtonFace&) const = default;
};

/// A flat button drawn entirely by hand from a ButtonFace. Only Tab gives it the
/// keyboard, and then it shows a focus ring; a click leaves the keyboard where it was,
/// so typing stays in the panel's search field. Main thread.
class PaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PaintedButton(QWidget* parent = nullptr);

    /// Redraws, and relays out when the size changes. With a transition time, the
    /// colours ease out from those shown to the new ones (only while the button is
    /// visible); texts, fonts and sizes change at once.
    void setFace(const ButtonFace& face, int transitionMs = 0);
    const ButtonFace& face() const { return m_face; }
    /// The colours painted now: the face's, or those part-way through a transition.
    ButtonFace shownFace() const;
    bool isInTransition() const { return m_transition.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF contentSize() const;

    ButtonFace m_face;
    /// The colours a running transition starts from.
    ButtonFace m_from;
    QVariantAnimation m_transition;
};

}  // namespace tessarine
