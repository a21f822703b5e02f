#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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
    /// A string given as its bytes, which must be ASCII without NUL (checked: throws
    /// std::invalid_argument otherwise); written exactly as addString() writes that text.
    Ref addAsciiString(const QByteArray& ascii);
    Ref addArray(std::vector<Ref> elements);
    Ref addDictionary(std::vector<std::pair<Ref, Ref>> entries);

    /// The whole file with `top` as its top object. Refs must name added objects.
    QByteArray finish(Ref top) const;

private:
    struct Data { QByteArray bytes; };
    /// Plain ASCII, written one byte per character straight from the text.
    struct Ascii { QString text; };
    struct AsciiBytes { QByteArray bytes; };
    struct Utf16 { QString text; };
    struct Array { std::vector<Ref> elements; };
    struct Dictionary { std::vector<std::pair<Ref, Ref>> entries; };
    using Object = std::variant<Data, Ascii, AsciiBytes, Utf16, Array, Dictionary>;

    Ref add(Object object);
    void requireAdded(Ref ref) const;

    std::vector<Object> m_objects;
};

} // namespace tessarine
