#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstddef>

class QPainter;

namespace tessarine {

/// Writes a symbol name in source: "pin.fill"_sym. Every name so written anywhere
/// under src/ must have a row in the SymbolGlyphs table; a unit test finds them by
/// this suffix, so always spell symbol names this way.
inline QString operator""_sym(const char* text, std::size_t size)
{
    return QString::fromLatin1(text, qsizetype(size));
}

/// The one table from the design's symbol names ("pin.fill", "xmark", …) to glyphs of
/// the Material Design icon font, loaded once on first use. Main thread.
namespace SymbolGlyphs {

/// Whether `name` has a glyph.
bool has(const QString& name);
/// Every name of the table, sorted.
QStringList names();
/// The glyph's code point in the icon font; 0 for an unknown name.
char32_t codePoint(const QString& name);
/// The icon font's own name of the glyph ("push_pin"); empty for an unknown name.
QString materialName(const QString& name);
/// The icon font's file; empty when it is not installed.
QString fontFile();

/// The icon font at `pixelSize` (one glyph fills a `pixelSize` square).
QFont font(qreal pixelSize);
/// The glyph as large as fits in `box`, centred, in `color`. An unknown name draws nothing.
void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
/// The glyph as an icon of `pixelSize` square (with a sharp double-resolution variant).
QIcon icon(const QString& name, const QColor& color, int pixelSize);

/// The glyph's pixel size that matches a symbol set beside text of `points` design points.
inline qreal pixelSizeForPoints(qreal points)
{
    return points * 1.25;
}

}  // namespace SymbolGlyphs

}  // namespace tessarine
