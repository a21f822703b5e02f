#pragma once

#include <QStringView>

namespace tessarine {

/// Small Unicode helpers shared by the text rules: trimming by the character
/// classes the rules name, and lengths in user-perceived characters.
class UnicodeText final {
public:
    UnicodeText() = delete;

    /// White space and line breaks: general category Z, U+0009 to U+000D, U+0085.
    static bool isWhiteSpaceOrLineBreak(QChar c) { return c.isSpace(); }
    /// Spaces and tabs only: general category Zs and U+0009.
    static bool isSpaceOrTab(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }
    /// U+000A to U+000D, U+0085, U+2028, U+2029.
    static bool isLineBreak(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    }

    /// Trims white space and line breaks at both ends.
    static QStringView trimmed(QStringView text);
    /// Trims spaces and tabs at both ends.
    static QStringView trimmedSpacesAndTabs(QStringView text);
    static bool containsWhiteSpace(QStringView text);
    /// Whether the lower-cased text begins with an ASCII lower-case prefix. No
    /// character outside ASCII lower-cases to one of the letters the rules use,
    /// so unlike Qt's case folding this never takes, say, U+017F for "s".
    static bool startsWithLowerCased(QStringView text, QStringView asciiLowerPrefix);

    /// Whether `c` steers the order in which text is shown rather than being shown: the
    /// embeddings, overrides and isolates with their ends (U+202A to U+202E, U+2066 to
    /// U+2069) and the marks U+200E, U+200F and U+061C.
    static bool isDirectionalControl(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F
            || u == 0x061C;
    }
    /// The text for one line of a title, each directional control replaced by a visible
    /// U+FFFD: an override could otherwise show "invoice<RLO>gnp.exe" as "invoiceexe.png".
    static QString withVisibleDirectionalControls(QStringView text);

    /// Number of extended grapheme clusters, counted no further than cap + 1,
    /// so a caller testing an upper bound pays for cap characters, not for the text.
    static qsizetype graphemeCount(QStringView text, qsizetype cap);
    /// Exact number of extended grapheme clusters.
    static qsizetype graphemeCount(QStringView text);
};

}  // namespace tessarine
