#include "app/views/theme/VeskTheme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <optional>

namespace tessarine::VeskTheme {

namespace {

QColor rgb(qreal red, qreal green, qreal blue, qreal opacity = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

QColor white(qreal opacity)
{
    return rgb(1, 1, 1, opacity);
}
QColor black(qreal opacity)
{
    return rgb(0, 0, 0, opacity);
}

QColor byScheme(ColorScheme scheme, const QColor& dark, const QColor& light)
{
    return scheme == ColorScheme::dark ? dark : light;
}

QLinearGradient diagonal(const QRectF& rect, const QColor& first, const QColor& second)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    return gradient;
}

// Design points are logical pixels; Qt's point is 4/3 of a pixel at the logical 96 dpi.
constexpr qreal kPointsPerDesignPoint = 72.0 / 96.0;

QFont sized(QFont font, qreal points, QFont::Weight weight)
{
    font.setPointSizeF(points * kPointsPerDesignPoint);
    font.setWeight(weight);
    return font;
}

}  // namespace

QString simplifiedChineseFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QColor brandIndigo()
{
    static const QColor colour = rgb(0.33, 0.42, 0.98);
    return colour;
}

QColor brandCyan()
{
    static const QColor colour = rgb(0.08, 0.68, 0.92);
    return colour;
}

QColor brandRose()
{
    static const QColor colour = rgb(0.96, 0.26, 0.48);
    return colour;
}

QLinearGradient brandGradient(const QRectF& rect)
{
    return diagonal(rect, brandIndigo(), brandCyan());
}

QColor cardFill(ColorScheme scheme)
{
    return byScheme(scheme, rgb(0.13, 0.15, 0.20, 0.86), white(0.92));
}

QColor hairlineColor(ColorScheme scheme)
{
    return byScheme(scheme, white(0.09), black(0.075));
}

QColor subtleFill(ColorScheme scheme)
{
    return byScheme(scheme, white(0.05), black(0.042));
}

QColor elevatedControlFill(ColorScheme scheme)
{
    return byScheme(scheme, white(0.075), white(0.84));
}

QColor sidebarFill(ColorScheme scheme)
{
    return byScheme(scheme, black(0.18), rgb(0.94, 0.96, 0.99, 0.65));
}

QColor detailCanvasFill(ColorScheme scheme)
{
    return byScheme(scheme, rgb(0.07, 0.08, 0.12, 0.55), white(0.52));
}

namespace {

/// How a kind looks: its symbol, its accent in each scheme and its card header's gradient.
struct KindLook {
    QString symbol;
    QColor darkAccent;
    QColor lightAccent;
    QColor headerStart;
    QColor headerEnd;
};

/// None for `other`, which keeps the neutral colours.
std::optional<KindLook> kindLook(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::text:
        return KindLook{QStringLiteral("doc.text.fill"), rgb(0.36, 0.64, 1.00), rgb(0.14, 0.42, 0.92),
                        rgb(0.16, 0.44, 0.95), rgb(0.26, 0.58, 0.98)};
    case ClipboardItemKind::code:
        return KindLook{QStringLiteral("chevron.left.forwardslash.chevron.right"), rgb(0.20, 0.83, 0.60),
                        rgb(0.04, 0.58, 0.40), rgb(0.05, 0.56, 0.42), rgb(0.12, 0.72, 0.54)};
    case ClipboardItemKind::link:
        return KindLook{QStringLiteral("link"), rgb(0.66, 0.52, 0.99), rgb(0.46, 0.26, 0.88), rgb(0.42, 0.25, 0.88),
                        rgb(0.58, 0.38, 0.96)};
    case ClipboardItemKind::image:
        return KindLook{QStringLiteral("photo.fill"), rgb(0.98, 0.44, 0.54), rgb(0.88, 0.22, 0.38),
                        rgb(0.86, 0.24, 0.42), rgb(0.95, 0.44, 0.38)};
    case ClipboardItemKind::file:
        return KindLook{QStringLiteral("folder.fill"), rgb(0.22, 0.74, 0.97), rgb(0.02, 0.50, 0.78),
                        rgb(0.06, 0.48, 0.78), rgb(0.14, 0.66, 0.88)};
    case ClipboardItemKind::color:
        return KindLook{QStringLiteral("paintpalette.fill"), rgb(0.98, 0.72, 0.22), rgb(0.84, 0.46, 0.05),
                        rgb(0.85, 0.45, 0.08), rgb(0.95, 0.64, 0.16)};
    case ClipboardItemKind::other:
        break;
    }
    return std::nullopt;
}

}  // namespace

QString symbolName(ClipboardItemKind kind)
{
    const std::optional<KindLook> look = kindLook(kind);
    return look ? look->symbol : QStringLiteral("square.on.square");
}

QColor accentColor(ClipboardItemKind kind, ColorScheme scheme)
{
    const std::optional<KindLook> look = kindLook(kind);
    return look ? byScheme(scheme, look->darkAccent, look->lightAccent) : secondaryLabel(scheme);
}

QLinearGradient cardHeaderGradient(ClipboardItemKind kind, const QRectF& rect)
{
    const std::optional<KindLook> look = kindLook(kind);
    return look ? diagonal(rect, look->headerStart, look->headerEnd)
                : diagonal(rect, rgb(0.35, 0.35, 0.35), rgb(0.48, 0.48, 0.48));
}

QColor primaryLabel(ColorScheme scheme)
{
    return byScheme(scheme, white(0.85), black(0.85));
}

QColor secondaryLabel(ColorScheme scheme)
{
    return byScheme(scheme, white(0.55), black(0.5));
}

QColor tertiaryLabel(ColorScheme scheme)
{
    return byScheme(scheme, white(0.25), black(0.26));
}

QColor controlAccent()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor systemRed(ColorScheme scheme)
{
    return byScheme(scheme, rgb(1.00, 0.27, 0.23), rgb(1.00, 0.23, 0.19));
}

QColor systemOrange(ColorScheme scheme)
{
    return byScheme(scheme, rgb(1.00, 0.62, 0.04), rgb(1.00, 0.58, 0.00));
}

QColor systemGreen(ColorScheme scheme)
{
    return byScheme(scheme, rgb(0.19, 0.82, 0.35), rgb(0.20, 0.78, 0.35));
}

QColor systemBlue(ColorScheme scheme)
{
    return byScheme(scheme, rgb(0.04, 0.52, 1.00), rgb(0.00, 0.48, 1.00));
}

QColor systemPink(ColorScheme scheme)
{
    return byScheme(scheme, rgb(1.00, 0.22, 0.37), rgb(1.00, 0.18, 0.33));
}

QPalette controlPalette(ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    QPalette palette = QGuiApplication::palette();
    const QColor window = dark ? rgb(0.11, 0.12, 0.16) : rgb(0.95, 0.96, 0.98);
    const QColor text = dark ? rgb(0.92, 0.93, 0.95) : rgb(0.12, 0.12, 0.14);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, dark ? rgb(0.16, 0.17, 0.22) : rgb(1, 1, 1));
        palette.setColor(group, QPalette::AlternateBase, dark ? rgb(0.19, 0.20, 0.25) : rgb(0.96, 0.97, 0.98));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, dark ? rgb(1, 1, 1, 0.35) : rgb(0, 0, 0, 0.35));
        palette.setColor(group, QPalette::Button, dark ? rgb(0.20, 0.21, 0.26) : rgb(0.98, 0.98, 0.99));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, brandIndigo());
        palette.setColor(group, QPalette::HighlightedText, rgb(1, 1, 1));
        palette.setColor(group, QPalette::ToolTipBase, window);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Light, dark ? rgb(0.30, 0.31, 0.36) : rgb(1, 1, 1));
        palette.setColor(group, QPalette::Midlight, dark ? rgb(0.25, 0.26, 0.31) : rgb(0.92, 0.92, 0.94));
        palette.setColor(group, QPalette::Mid, dark ? rgb(0.18, 0.19, 0.23) : rgb(0.75, 0.76, 0.79));
        palette.setColor(group, QPalette::Dark, dark ? rgb(0.06, 0.06, 0.08) : rgb(0.60, 0.61, 0.64));
        palette.setColor(group, QPalette::Shadow, rgb(0, 0, 0));
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, dark ? rgb(1, 1, 1, 0.3) : rgb(0, 0, 0, 0.3));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dark ? rgb(1, 1, 1, 0.3) : rgb(0, 0, 0, 0.3));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dark ? rgb(1, 1, 1, 0.3) : rgb(0, 0, 0, 0.3));
    return palette;
}

void setTextColor(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void useSimplifiedChineseFaces()
{
    QFont font = QGuiApplication::font();
    font.setFamilies({simplifiedChineseFamily(), QFontInfo(font).family()});
    QGuiApplication::setFont(font);
}

QFont systemFont(qreal points, QFont::Weight weight)
{
    return sized(QGuiApplication::font(), points, weight);
}

QFont monospacedFont(qreal points, QFont::Weight weight)
{
    // The desktop's fixed-pitch face for Latin, then the Simplified Chinese one of the same
    // design for Han characters in code. Resolved once: the families never change while the
    // program runs.
    static const QStringList families = [] {
        return QStringList{QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(),
                           QStringLiteral("Noto Sans Mono CJK SC")};
    }();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies(families);
    return sized(font, points, weight);
}

QFont roundedFont(qreal points, QFont::Weight weight)
{
    // No rounded interface face ships with the desktop; the plain one keeps the metrics.
    return systemFont(points, weight);
}

}  // namespace tessarine::VeskTheme
