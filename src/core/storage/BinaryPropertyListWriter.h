#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <variant>
#include <vector>

namespace tessarine {

/// Writes the binary property-list form (bplist00) of a tree of data, strings, arrays and
/// dictionaries. Strings keep every character, U+0000 included: a string that is not plain
/// ASCII without NUL is written as UTF-16.
class BinaryPropertyListWriter final {
public:
    /// Index of an added object; an object may be referenced more than once.
    using Ref = quint64;

    Ref addData(const QByteArray& bytes);
    Ref addString(const QString& text);
    /// A string given as its UTF-8 bytes (throws std::invalid_argument for bytes that are
    /// not UTF-8), written exactly as addString() writes the decoded text, a leading
    /// byte-order mark kept as a character: the caller need not hold the decoded text.
    Ref addUtf8String(const QByteArray& utf8);
    Ref addArray(std::vector<Ref> elements);
    Ref addDictionary(std::vector<std::pair<Ref, Ref>> entries);

    /// Takes the file's bytes in order, a piece at a time.
    using Sink = std::function<void(QByteArrayView)>;

    /// The whole file with `top` as its top object. Refs must name added objects.
    QByteArray finish(Ref top) const;
    /// The size of that file, known without making it.
    qint64 size(Ref top) const;
    /// The same bytes as finish(), handed to `sink` in pieces: large data as it is held, text
    /// converted a slice at a time, so the file is never whole in memory.
    void write(Ref top, const Sink& sink) const;

private:
    struct Layout {
        int refSize = 0;
        int offsetSize = 0;
        qint64 fileSize = 0;
    };
    Layout layout(Ref top) const;

    struct Data {
        QByteArray bytes;
    };
    /// Plain ASCII, written one byte per character straight from the text.
    struct Ascii {
        QString text;
    };
    struct AsciiBytes {
        QByteArray bytes;
    };
    /// UTF-8 bytes written as UTF-16; `units` is the UTF-16 length.
    struct Utf8AsUtf16 {
        QByteArray bytes;
        qsizetype units;
    };
    struct Utf16 {
        QString text;
    };
    struct Array {
        std::vector<Ref> elements;
    };
    struct Dictionary {
        std::vector<std::pair<Ref, Ref>> entries;
    };
    using Object = std::variant<Data, Ascii, AsciiBytes, Utf8AsUtf16, Utf16, Array, Dictionary>;

    Ref add(Object object);
    void requireAdded(Ref ref) const;

    std::vector<Object> m_objects;
};

}  // namespace tessarine
