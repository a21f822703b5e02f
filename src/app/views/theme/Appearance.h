#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QObject>
#include <QPalette>

#include <optional>

namespace tessarine {

/// The current appearance of the panels: dark when the application palette's window
/// colour is darker than mid-grey, light otherwise. Follows palette changes; an
/// override (tests, screenshots) wins over the palette. Main thread.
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

    /// Dark when the window colour's lightness is below one half.
    static ColorScheme schemeForPalette(const QPalette& palette);

Q_SIGNALS:
    /// After every change of colorScheme(); views repaint on it.
    void colorSchemeChanged(tessarine::ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Appearance();
    void reevaluate();

    std::optional<ColorScheme> m_override;
    ColorScheme m_current = ColorScheme::light;
};

}  // namespace tessarine
