#include "app/views/theme/Appearance.h"

#include <QEvent>
#include <QGuiApplication>

namespace tessarine {

Appearance& Appearance::shared()
{
    // Lives as long as the process; views of any window hold on to it.
    static Appearance* const instance = new Appearance();
    return *instance;
}

Appearance::Appearance()
    : m_current(schemeForPalette(QGuiApplication::palette()))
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

ColorScheme Appearance::schemeForPalette(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark
                                                                                 : ColorScheme::light;
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        reevaluate();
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
