#include "app/views/theme/Appearance.h"

#include "app/views/theme/DesktopColorSchemePortal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace tessarine {

Appearance& Appearance::shared()
{
    // Lives as long as the process; views of any window hold on to it.
    static Appearance* const instance = new Appearance();
    return *instance;
}

Appearance::Appearance() : m_current(schemeForPalette(QGuiApplication::palette()))
{
    // The application is told of every palette change, also one that follows a
    // change of the desktop's theme.
    if (qGuiApp != nullptr)
        qGuiApp->installEventFilter(this);
}

ColorScheme Appearance::colorScheme() const
{
    return m_current;
}

void Appearance::setOverride(std::optional<ColorScheme> scheme)
{
    m_override = scheme;
    reevaluate();
}

void Appearance::setDesktopPreference(std::optional<ColorScheme> preference)
{
    m_desktopPreference = preference;
    const QPalette base = m_paletteBeforePreference.value_or(QGuiApplication::palette());
    if (!preference || schemeForPalette(base) == *preference) {
        if (m_paletteBeforePreference) {
            const QPalette before = *m_paletteBeforePreference;
            m_paletteBeforePreference.reset();
            applyPalette(before);
        }
    } else {
        if (!m_paletteBeforePreference)
            m_paletteBeforePreference = QGuiApplication::palette();
        applyPalette(desktopPalette(*preference));
    }
    reevaluate();
}

void Appearance::followDesktopPreference(DesktopColorSchemePortal& portal)
{
    connect(&portal, &DesktopColorSchemePortal::preferenceChanged, this,
            [this](std::optional<ColorScheme> preference) { setDesktopPreference(preference); });
    setDesktopPreference(portal.preference());
}

void Appearance::applyPalette(const QPalette& palette)
{
    m_applyingPalette = true;
    QGuiApplication::setPalette(palette);
    m_applyingPalette = false;
}

QPalette Appearance::desktopPalette(ColorScheme scheme)
{
    if (scheme == ColorScheme::light) {
        QPalette palette(QColor(239, 239, 239), QColor(239, 239, 239));
        palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
        palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
        return palette;
    }
    // The colours of Qt's own dark Fusion palette.
    const QColor window(50, 50, 50);
    const QColor text(240, 240, 240);
    const QColor disabledText(130, 130, 130);
    QPalette palette(window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(75, 75, 75));
    palette.setColor(QPalette::Base, QColor(36, 36, 36));
    palette.setColor(QPalette::AlternateBase, QColor(43, 43, 43));
    palette.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 128));
    palette.setColor(QPalette::Light, QColor(75, 75, 75));
    palette.setColor(QPalette::Midlight, QColor(62, 62, 62));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::Link, QColor(48, 140, 198));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

ColorScheme Appearance::schemeForPalette(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark
                                                                                : ColorScheme::light;
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        // The desktop set a palette of its own: it is the one to come back to, and
        // the preference is weighed against it again.
        if (!m_applyingPalette && m_paletteBeforePreference) {
            m_paletteBeforePreference.reset();
            setDesktopPreference(m_desktopPreference);
            return QObject::eventFilter(watched, event);
        }
        reevaluate();
    }
    return QObject::eventFilter(watched, event);
}

void Appearance::reevaluate()
{
    const ColorScheme scheme = m_override.value_or(schemeForPalette(QGuiApplication::palette()));
    if (scheme == m_current)
        return;
    m_current = scheme;
    Q_EMIT colorSchemeChanged(scheme);
}

}  // namespace tessarine
