#pragma once

#include <QColor>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace tessarine {

/// A colour recognised in a text: its components, normalised hex and CSS forms.
struct ParsedColor {
    /// "#RRGGBB" in upper-case digits; alpha is never part of it.
    QString hex;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    /// Opacity from 0.0 to 1.0.
    double alpha = 1.0;

    /// "rgba(r, g, b, a.aa)" below an alpha of 0.999, else "rgb(r, g, b)".
    QString rgbCSS() const;
    /// The drawable colour, sRGB.
    QColor qColor() const;

    bool operator==(const ParsedColor&) const = default;
};

/// Recognises "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)" and "rgba(r, g, b, a)".
/// Stateless; callable from any thread.
class ColorParser final {
public:
    ColorParser() = delete;

    /// The colour the text denotes, or nothing for every other text.
    static std::optional<ParsedColor> parse(QStringView text);
};

}  // namespace tessarine
