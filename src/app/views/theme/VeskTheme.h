#pragma once

#include "core/models/ClipboardModels.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>
#include <QString>

class QWidget;

namespace tessarine {

/// The two appearances every panel view is drawn in.
enum class ColorScheme { light, dark };

/// The panels' one visual vocabulary: brand colours, surface fills, label colours and
/// the colour, gradient and symbol of each item kind. Stateless; main thread (the
/// label and accent colours read the application palette).
namespace VeskTheme {

// Brand colours and gradient, the same in both appearances.
QColor brandIndigo();
QColor brandCyan();
QColor brandRose();
/// brandIndigo to brandCyan, from the top-left to the bottom-right corner of `rect`.
QLinearGradient brandGradient(const QRectF& rect);

// Surface colours.
QColor cardFill(ColorScheme scheme);
QColor hairlineColor(ColorScheme scheme);
QColor subtleFill(ColorScheme scheme);
QColor elevatedControlFill(ColorScheme scheme);
QColor sidebarFill(ColorScheme scheme);
QColor detailCanvasFill(ColorScheme scheme);

// Per kind.
/// A symbol name of the SymbolGlyphs table.
QString symbolName(ClipboardItemKind kind);
/// Opaque and different in each appearance, except `other`: the secondary label colour.
QColor accentColor(ClipboardItemKind kind, ColorScheme scheme);
/// Two stops from the top-left to the bottom-right corner of `rect`; the same in both appearances.
QLinearGradient cardHeaderGradient(ClipboardItemKind kind, const QRectF& rect);

// Hierarchical label colours.
QColor primaryLabel(ColorScheme scheme);
QColor secondaryLabel(ColorScheme scheme);
QColor tertiaryLabel(ColorScheme scheme);
/// The desktop's accent: the application palette's highlight colour.
QColor controlAccent();

// System colours of the design, per appearance.
QColor systemRed(ColorScheme scheme);
QColor systemOrange(ColorScheme scheme);
QColor systemGreen(ColorScheme scheme);
QColor systemBlue(ColorScheme scheme);
QColor systemPink(ColorScheme scheme);

/// A palette for standard Qt controls (text fields, push buttons, menus) placed on
/// the panel backdrop of the appearance.
QPalette controlPalette(ColorScheme scheme);

/// Gives `widget`'s text (a label's, a check box's) the colour `colour`.
void setTextColor(QWidget* widget, const QColor& colour);

/// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, qreal opacity);

// Fonts. Sizes are design points, drawn as that many logical pixels.
/// The face the interface's Chinese texts are drawn in, whatever the locale.
QString simplifiedChineseFamily();
/// Makes the application's font (every widget's, Qt's own dialogs' and menus') prefer the
/// Simplified Chinese face, with the desktop's interface face after it for what that lacks.
/// The interface speaks Chinese whatever the locale; outside a Chinese locale fontconfig
/// draws Han characters from whichever face it prefers for them (often a Japanese one), so
/// one word mixed faces and weights, and every string first ran a fallback search over all
/// installed fonts.
void useSimplifiedChineseFaces();
/// The application's interface font at `points`.
QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal);
/// The desktop's fixed-pitch font at `points`, Han characters in the Simplified Chinese
/// monospaced face.
QFont monospacedFont(qreal points, QFont::Weight weight = QFont::Normal);
/// The rounded design where one exists; the interface font otherwise.
QFont roundedFont(qreal points, QFont::Weight weight = QFont::Normal);

}  // namespace VeskTheme

}  // namespace tessarine
