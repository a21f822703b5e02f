#include "core/capture/CaptureText.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace tessarine::CaptureText {

namespace {

bool isNewline(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Characters that never join a neighbour into one cluster (only LF after CR does,
// handled apart): Latin and its neighbours below the combining marks, CJK punctuation
// and kana without the combining marks, CJK ideographs, Hangul syllables, full-width forms.
bool isStandaloneCharacter(char16_t c)
{
    return c < 0x300 || (c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x3098) || (c >= 0x309B && c <= 0x30FF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF01 && c <= 0xFF9D);
}

}  // namespace

bool hasOnlySimpleClusters(QStringView text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (!isStandaloneCharacter(data[i]))
            return false;
    }
    return true;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString normalizeLineEndings(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

Measure measure(const QString& text, qsizetype prefixLength)
{
    Measure result;
    if (hasOnlySimpleClusters(text)) {
        qsizetype clusters = 0;
        qsizetype prefixEnd = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++clusters;
            if (clusters == prefixLength)
                prefixEnd = i + 1;
        }
        result.characterCount = clusters;
        result.prefix = prefixEnd < 0 ? (prefixLength > 0 ? text : QString()) : text.left(prefixEnd);
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype clusters = 0;
    qsizetype prefixEnd = -1;
    while (finder.toNextBoundary() != -1) {
        ++clusters;
        if (clusters == prefixLength)
            prefixEnd = finder.position();
    }
    result.characterCount = clusters;
    result.prefix = prefixEnd < 0 ? (prefixLength > 0 ? text : QString()) : text.left(prefixEnd);
    return result;
}

qint64 newlineCount(QStringView text)
{
    qint64 newlines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isNewline(c))
            continue;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++newlines;
    }
    return newlines;
}

qint64 lineCount(const QString& text)
{
    qint64 lines = 1 + newlineCount(text);
    // A final newline ends the last line; it starts no empty one after it.
    if (lines > 1 && isNewline(text.back().unicode()))
        --lines;
    return lines;
}

bool isNewlineCharacter(QChar c)
{
    return isNewline(c.unicode());
}

bool hasAtLeastCharacters(QStringView text, qsizetype count)
{
    if (text.size() < count)
        return false;
    // 2 × count simple characters already hold count clusters (CR LF is the only pair that
    // joins), whatever follows them: no need to look at the rest of a long text.
    if (text.size() >= 2 * count && hasOnlySimpleClusters(text.first(2 * count)))
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype clusters = 0;
    while (clusters < count && finder.toNextBoundary() != -1)
        ++clusters;
    return clusters >= count;
}

void forEachLine(QStringView text, const std::function<void(QStringView)>& visit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewline(text[i].unicode()))
            continue;
        visit(text.mid(start, i - start));
        if (i < text.size() && text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
}

}  // namespace tessarine::CaptureText
