#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessarine {

/// A rounded card: fill, optional inner border, its content laid out inside. Its drop
/// shadow falls outside its own rectangle, so the ShadowedColumn it sits in paints it.
class InspectorCard final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal radius = 12;
        std::function<QColor(ColorScheme)> fill;
        bool border = true;
        /// Shadow opacity in the dark and the light appearance; none when both are 0.
        qreal shadowDark = 0;
        qreal shadowLight = 0;
        qreal shadowBlur = 0;
        qreal shadowY = 0;
        /// A shadow of this colour instead of black (the colour swatch's glow).
        std::optional<QColor> shadowColour{};
        /// An edge line of its own instead of the hairline border (the swatch's light edge).
        std::optional<QColor> edgeColour{};
        qreal edgeWidth = 1;
    };
    explicit InspectorCard(Look look, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }
    /// The shadow colour in `scheme`; fully clear for none.
    QColor shadowColour(ColorScheme scheme) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

/// The inspector bodies' content: paints the shadows of the cards inside it, under them.
class ShadowedColumn final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// Read-only text whose characters can be selected and copied; wraps anywhere it
/// must, grows to its whole height (the surrounding scroll view scrolls).
class SelectableText final : public QTextEdit {
    Q_OBJECT
public:
    SelectableText(const QString& text, const QFont& font, const QColor& colour, qreal extraLineSpacing,
                   QWidget* parent = nullptr);
    /// Single line, elided on the right when too long (but still selectable in full).
    void setSingleLine(bool singleLine);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    bool m_singleLine = false;
};

/// The 30 × 30 application-icon tile.
class AppIconBadge final : public QWidget {
    Q_OBJECT
public:
    AppIconBadge(QIcon icon, QWidget* parent = nullptr);
    const QIcon& icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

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

/// The inspector header's buttons: a symbol and a label on a rounded rectangle,
/// either quiet (elevated fill, hairline) or prominent (brand gradient, white label).
class InspectorPillButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { quiet, prominent };
    InspectorPillButton(Style style, const QString& symbol, const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    Style m_style;
    QString m_symbol;
};

/// A hairline band: one point of the hairline colour, across or down.
class Hairline final : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A symbol followed by a label, in one colour.
class SymbolLabel final : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& colour,
                QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    QColor m_colour;
};

}  // namespace tessarine
