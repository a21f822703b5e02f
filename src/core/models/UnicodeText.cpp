#include "core/models/UnicodeText.h"

#include <QTextBoundaryFinder>
#include <limits>

namespace tessarine {

namespace {

// Characters that never join a neighbour into one grapheme cluster (the CR LF
// pair aside): Latin up to the combining marks, CJK ideographs and punctuation,
// precomposed Hangul syllables (they join only conjoining jamo) and full-width forms.
bool standsAlone(char16_t u)
{
    return u < 0x0300 || (u >= 0x3000 && u <= 0x3029) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF)
        || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xFF01 && u <= 0xFF5E);
}

// Boundaries inside a prefix depend only on the characters before them, so a
// prefix never has more clusters than the whole text.
qsizetype clustersInPrefix(QStringView text, qsizetype length)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), length);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

}  // namespace

QString UnicodeText::withVisibleDirectionalControls(QStringView text)
{
    QString shown = text.toString();
    for (QChar& c : shown) {
        if (isDirectionalControl(c))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

QStringView UnicodeText::trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpaceOrLineBreak(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpaceOrLineBreak(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView UnicodeText::trimmedSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool UnicodeText::containsWhiteSpace(QStringView text)
{
    for (QChar c : text) {
        if (isWhiteSpaceOrLineBreak(c))
            return true;
    }
    return false;
}

bool UnicodeText::startsWithLowerCased(QStringView text, QStringView asciiLowerPrefix)
{
    if (text.size() < asciiLowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < asciiLowerPrefix.size(); ++i) {
        char16_t u = text[i].unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        if (u != asciiLowerPrefix[i].unicode())
            return false;
    }
    return true;
}

qsizetype UnicodeText::graphemeCount(QStringView text, qsizetype cap)
{
    const qsizetype n = text.size();
    qsizetype count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (!standsAlone(u)) {
            // Slow path: let the Unicode segmenter look at growing prefixes.
            qsizetype length = n;
            if (cap < n / 4)
                length = qMax<qsizetype>(4 * (cap + 1), 256);
            for (;;) {
                length = qMin(length, n);
                const qsizetype clusters = clustersInPrefix(text, length);
                if (clusters > cap)
                    return cap + 1;
                if (length == n)
                    return clusters;
                length *= 2;
            }
        }
        if (u == u'\n' && i > 0 && text[i - 1] == u'\r')
            continue;
        if (++count > cap)
            return cap + 1;
    }
    return count;
}

qsizetype UnicodeText::graphemeCount(QStringView text)
{
    return graphemeCount(text, std::numeric_limits<qsizetype>::max() - 1);
}

}  // namespace tessarine
