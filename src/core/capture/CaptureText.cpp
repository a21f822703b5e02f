#include "core/capture/CaptureText.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace tessarine::CaptureText {

namespace {

bool isNewline(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028
           || c == 0x2029;
}

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Below U+0300 no character joins a cluster except LF after CR.
bool hasOnlySimpleClusters(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return false;
    }
    return true;
}

}  // namespace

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

qint64 lineCount(const QString& text)
{
    qint64 lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isNewline(c))
            continue;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++lines;
    }
    return lines;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewline(text[i].unicode()))
            continue;
        if (i > start)
            lines.append(text.mid(start, i - start));
        if (i < text.size() && text[i] == QLatin1Char('\r') && i + 1 < text.size()
            && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    return lines;
}

QString trimSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace tessarine::CaptureText
