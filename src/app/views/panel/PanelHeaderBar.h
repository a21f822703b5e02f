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

}  // namespace tessarine
