#include "core/models/ColorParser.h"

#include "core/models/UnicodeText.h"

#include <QList>
#include <charconv>
#include <cmath>
#include <string>

namespace tessarine {

namespace {

constexpr qsizetype minLength = 4;
constexpr qsizetype maxLength = 42;

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// "#%02X%02X%02X", without the cost of a printf.
QString formatHex(quint8 red, quint8 green, quint8 blue)
{
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    const char16_t text[7] = {u'#',
                              digits[red >> 4],
                              digits[red & 15],
                              digits[green >> 4],
                              digits[green & 15],
                              digits[blue >> 4],
                              digits[blue & 15]};
    return QString(reinterpret_cast<const QChar*>(text), 7);
}

std::optional<ParsedColor> parseHexDigits(QStringView digits)
{
    for (QChar c : digits) {
        if (hexDigitValue(c) < 0)
            return std::nullopt;
    }
    if (digits.size() == 3) {
        QString doubled;
        for (QChar c : digits)
            doubled.append(c).append(c);
        return parseHexDigits(doubled);
    }
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;

    auto pair = [&](qsizetype i) { return quint8(hexDigitValue(digits[i]) * 16 + hexDigitValue(digits[i + 1])); };
    ParsedColor color;
    color.red = pair(0);
    color.green = pair(2);
    color.blue = pair(4);
    color.alpha = digits.size() == 8 ? pair(6) / 255.0 : 1.0;
    color.hex = formatHex(color.red, color.green, color.blue);
    return color;
}

// An optional sign and one or more ASCII digits, as a 64-bit integer, 0 to 255.
std::optional<quint8> parseComponent(QStringView piece)
{
    qsizetype i = 0;
    bool negative = false;
    if (!piece.isEmpty() && (piece[0] == u'+' || piece[0] == u'-')) {
        negative = piece[0] == u'-';
        i = 1;
    }
    if (i == piece.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < piece.size(); ++i) {
        const char16_t u = piece[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        // Anything past 255 fails anyway; stopping early also rules out overflow.
        value = value * 10 + (u - u'0');
        if (value > 255 && !negative)
            return std::nullopt;
        if (value > 0 && negative)
            return std::nullopt;
    }
    return quint8(value);
}

// A whole decimal or hexadecimal floating-point number, or inf/nan, with an
// optional sign; the C locale's rules whatever the process locale is.
std::optional<double> parseDouble(QStringView piece)
{
    std::string ascii;
    ascii.reserve(size_t(piece.size()));
    for (QChar c : piece) {
        if (c.unicode() > 0x7E || c.unicode() <= 0x20)
            return std::nullopt;
        ascii.push_back(char(c.unicode()));
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || *begin == '+' || *begin == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        begin += 2;
        format = std::chars_format::hex;
    }
    double value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value, format);
    if (error != std::errc() || ptr != end)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<ParsedColor> parseFunctional(QStringView text)
{
    qsizetype prefix = 0;
    if (UnicodeText::startsWithLowerCased(text, u"rgba("))
        prefix = 5;
    else if (UnicodeText::startsWithLowerCased(text, u"rgb("))
        prefix = 4;
    else
        return std::nullopt;
    if (!text.endsWith(u')') || text.size() < prefix + 1)
        return std::nullopt;

    const QStringView inner = text.sliced(prefix, text.size() - prefix - 1);
    QList<QStringView> pieces;
    for (QStringView piece : inner.split(u',', Qt::SkipEmptyParts))
        pieces.append(UnicodeText::trimmedSpacesAndTabs(piece));
    const qsizetype expected = prefix == 5 ? 4 : 3;
    if (pieces.size() != expected)
        return std::nullopt;

    const auto red = parseComponent(pieces[0]);
    const auto green = parseComponent(pieces[1]);
    const auto blue = parseComponent(pieces[2]);
    if (!red || !green || !blue)
        return std::nullopt;
    double alpha = 1.0;
    if (expected == 4) {
        const auto parsed = parseDouble(pieces[3]);
        if (!parsed || std::isnan(*parsed) || *parsed < 0.0 || *parsed > 1.0)
            return std::nullopt;
        alpha = *parsed;
    }
    return ParsedColor{formatHex(*red, *green, *blue), *red, *green, *blue, alpha};
}

}  // namespace

QString ParsedColor::rgbCSS() const
{
    if (alpha < 0.999)
        return QString::asprintf("rgba(%d, %d, %d, %.2f)", red, green, blue, alpha);
    return QString::asprintf("rgb(%d, %d, %d)", red, green, blue);
}

QColor ParsedColor::qColor() const
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha));
}

std::optional<ParsedColor> ColorParser::parse(QStringView text)
{
    const QStringView trimmed = UnicodeText::trimmed(text);
    const qsizetype length = UnicodeText::graphemeCount(trimmed, maxLength);
    if (length < minLength || length > maxLength)
        return std::nullopt;
    if (trimmed.contains(u'\n'))
        return std::nullopt;
    if (trimmed.startsWith(u'#'))
        return parseHexDigits(trimmed.sliced(1));
    if (UnicodeText::startsWithLowerCased(trimmed, u"rgb"))
        return parseFunctional(trimmed);
    return std::nullopt;
}

}  // namespace tessarine
