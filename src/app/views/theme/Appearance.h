#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QObject>
#include <QPalette>

#include <optional>

namespace tessarine {

class DesktopColorSchemePortal;

/// The current appearance of the panels: the desktop's own preference where it states
/// one (the XDG portal's color-scheme), else dark when the application palette's window
/// colour is darker than mid-grey, light otherwise. Follows palette changes; an
/// override (tests) wins over both. Main thread.
class Appearance final : public QObject {
    Q_OBJECT
public:
    /// The one instance of the running application; created on first use, after the
    /// application object.
    static Appearance& shared();

    ColorScheme colorScheme() const;
    /// Forces `scheme`, or follows the palette again with none.
    void setOverride(std::optional<ColorScheme> scheme);
    std::optional<ColorScheme> overrideScheme() const { return m_override; }

    /// The desktop's preference, or none to follow the palette. With one that the
    /// palette does not match, the application palette becomes desktopPalette() of it,
    /// so that menus, dialogs and text fields follow as the painted views do; with none
    /// again, the palette from before comes back.
    void setDesktopPreference(std::optional<ColorScheme> preference);
    std::optional<ColorScheme> desktopPreference() const { return m_desktopPreference; }
    /// Takes what `portal` states as the desktop's preference, now and at each change,
    /// for as long as the portal lives.
    void followDesktopPreference(DesktopColorSchemePortal& portal);

    /// Dark when the window colour's lightness is below one half.
    static ColorScheme schemeForPalette(const QPalette& palette);
    /// A whole palette for standard widgets in `scheme`, as a light or dark desktop
    /// theme gives one.
    static QPalette desktopPalette(ColorScheme scheme);

Q_SIGNALS:
    /// After every change of colorScheme(); views repaint on it.
    void colorSchemeChanged(tessarine::ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Appearance();
    void reevaluate();

    void applyPalette(const QPalette& palette);

    std::optional<ColorScheme> m_override;
    std::optional<ColorScheme> m_desktopPreference;
    /// The application palette from before a preference replaced it.
    std::optional<QPalette> m_paletteBeforePreference;
    bool m_applyingPalette = false;
    ColorScheme m_current = ColorScheme::light;
};

}  // namespace tessarine
