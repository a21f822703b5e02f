#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <tuple>

class QLineEdit;

namespace tessarine {

class AppStore;
class PaintedButton;
class PanelLogoView;
class PanelSearchField;

/// The panel's header: the logo, the search field (bound to the search text), the
/// pause badge, the layout toggle, the paste-stack toggle and the settings button.
/// Follows the coordinator and the appearance. Main thread.
class PanelHeaderBar final : public QWidget {
    Q_OBJECT
public:
    /// The application logo; a null image for none.
    using LogoProvider = std::function<QImage()>;

    explicit PanelHeaderBar(AppStore& store, QWidget* parent = nullptr);

    /// Replaces where the logo comes from and shows the new logo (or none).
    void setLogoProvider(LogoProvider provider);
    /// The program's logo from the brand assets; null for none.
    static QImage defaultLogo();

    PanelLogoView* logoView() const { return m_logo; }
    QLineEdit* searchField() const;
    PaintedButton* clearButton() const;
    PaintedButton* pauseBadge() const { return m_pauseBadge; }
    PaintedButton* layoutToggle() const { return m_layoutToggle; }
    PaintedButton* stackToggle() const { return m_stackToggle; }
    PaintedButton* settingsButton() const { return m_settingsButton; }
    /// True while the search field has the keyboard focus.
    bool isSearchFocused() const;

    /// Redraws every control from the coordinator's state.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorScheme scheme() const;

    QPointer<AppStore> m_store;
    LogoProvider m_logoProvider;
    PanelLogoView* m_logo;
    PanelSearchField* m_search;
    PaintedButton* m_pauseBadge;
    PaintedButton* m_layoutToggle;
    PaintedButton* m_stackToggle;
    PaintedButton* m_settingsButton;
    QImage m_shadows;
    std::tuple<QSize, QRect, QRect, ColorScheme, qreal> m_shadowKey;
};

/// The logo at 30 × 30, kept in proportion, with continuous corners of radius 8.
class PanelLogoView final : public QWidget {
    Q_OBJECT
public:
    explicit PanelLogoView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return {30, 30}; }
    /// The logo fitted and rounded for `devicePixelRatio`, made once per ratio: a repaint
    /// of the header (a cursor blink next to it) only copies it.
    const QImage& fittedImage(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QImage m_fitted;
};

/// The search row: magnifying glass, borderless text field and clear button on a
/// rounded field whose border follows the keyboard focus.
class PanelSearchField final : public QWidget {
    Q_OBJECT
public:
    explicit PanelSearchField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    PaintedButton* clearButton() const { return m_clear; }
    bool isFocused() const { return m_focused; }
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

    QLineEdit* m_edit;
    PaintedButton* m_clear;
    QWidget* m_glyph;
    bool m_focused = false;
    ColorScheme m_scheme = ColorScheme::light;
};

}  // namespace tessarine
