#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessarine::CaptureText {

/// Whether every character of the text is one UTF-16 unit that no neighbour joins into one
/// user-perceived character (Latin, CJK, kana, Hangul and the like); a CR LF pair still counts
/// as one character.
bool hasOnlySimpleClusters(QStringView text);

/// Strict UTF-8 decoding: none for any malformed sequence.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

/// Every CR LF pair becomes one LF; a lone CR stays.
QString normalizeLineEndings(const QString& text);

struct Measure {
    /// The first `prefixLength` user-perceived characters.
    QString prefix;
    /// User-perceived characters (grapheme clusters) of the whole text.
    qint64 characterCount = 0;
};

/// Counts grapheme clusters and cuts a prefix of `prefixLength` of them, in one pass.
Measure measure(const QString& text, qsizetype prefixLength);

/// Whether the text holds at least `count` user-perceived characters; stops counting there.
bool hasAtLeastCharacters(QStringView text, qsizetype count);

/// Lines ended by newline characters (LF, VT, FF, CR, CR LF, NEL, LS, PS), empty lines
/// kept; a final newline ends the last line instead of starting one. At least 1.
qint64 lineCount(const QString& text);

/// Newline characters in the text, a CR LF pair counted once (as lineCount counts them).
qint64 newlineCount(QStringView text);

/// Whether `c` is one of the newline characters lineCount counts.
bool isNewlineCharacter(QChar c);

/// Calls `visit` with every piece between newline characters (as lineCount counts them),
/// empty pieces included.
void forEachLine(QStringView text, const std::function<void(QStringView)>& visit);

}  // namespace tessarine::CaptureText
