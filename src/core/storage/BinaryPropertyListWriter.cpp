#include "core/storage/BinaryPropertyListWriter.h"

#include <QStringDecoder>
#include <QtEndian>

#include <stdexcept>

namespace tessarine {

namespace {

constexpr qsizetype kTrailerSize = 32;

// Smallest of 1, 2, 4 or 8 bytes that holds `value`.
int byteWidth(quint64 value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFULL)
        return 4;
    return 8;
}

int widthExponent(int width)
{
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

// Marker byte plus, for counts of 15 and more, the integer object that carries the count.
qsizetype markerSize(quint64 count)
{
    return count < 15 ? 1 : 2 + byteWidth(count);
}

// Writes the file in pieces to a sink: small pieces gathered first, large bytes handed over
// as they are, and converted text a slice at a time, so the whole file is never held here.
class Output final {
public:
    explicit Output(const BinaryPropertyListWriter::Sink& sink) : m_sink(sink) {}
    ~Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void append(const char* data, qsizetype size)
    {
        m_buffer.append(data, size);
        m_size += size;
        if (m_buffer.size() >= kSlice)
            flush();
    }
    void append(const QByteArray& bytes)
    {
        if (bytes.size() < kSlice) {
            append(bytes.constData(), bytes.size());
            return;
        }
        flush();
        m_sink(bytes);
        m_size += bytes.size();
    }
    /// Characters below 0x80, one byte each.
    void appendAscii(QStringView text)
    {
        for (qsizetype at = 0; at < text.size(); at += kSlice) {
            const QStringView part = text.sliced(at, std::min(kSlice, text.size() - at));
            const qsizetype start = m_buffer.size();
            m_buffer.resize(start + part.size());
            char* out = m_buffer.data() + start;
            const char16_t* in = part.utf16();
            for (qsizetype i = 0; i < part.size(); ++i)
                out[i] = char(in[i]);
            m_size += part.size();
            flush();
        }
    }
    /// Valid UTF-8 decoded to `units` UTF-16 code units, big-endian; false when the bytes
    /// decode to anything else. Decoded a slice at a time, so the text is never whole twice.
    bool appendUtf8AsUtf16BigEndian(const QByteArray& utf8, qsizetype units)
    {
        qsizetype written = 0;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        for (qsizetype at = 0; at < utf8.size(); at += kSlice) {
            const QString part = decoder.decode(QByteArrayView(utf8).sliced(at, std::min(kSlice, utf8.size() - at)));
            if (decoder.hasError() || written + part.size() > units)
                return false;
            appendUtf16BigEndian(part);
            written += part.size();
        }
        return written == units && !decoder.hasError() && decoder.isValid();
    }
    /// UTF-16 code units, big-endian.
    void appendUtf16BigEndian(QStringView text)
    {
        for (qsizetype at = 0; at < text.size(); at += kSlice) {
            const QStringView part = text.sliced(at, std::min(kSlice, text.size() - at));
            const qsizetype start = m_buffer.size();
            m_buffer.resize(start + 2 * part.size());
            qToBigEndian<quint16>(part.utf16(), part.size(), m_buffer.data() + start);
            m_size += 2 * part.size();
            flush();
        }
    }
    void byte(int value)
    {
        const char c = char(value & 0xFF);
        append(&c, 1);
    }
    void unsignedBigEndian(quint64 value, int width)
    {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            byte(int((value >> shift) & 0xFF));
    }
    void marker(int type, quint64 count)
    {
        if (count < 15) {
            byte((type << 4) | int(count));
            return;
        }
        const int width = byteWidth(count);
        byte((type << 4) | 0x0F);
        byte(0x10 | widthExponent(width));
        unsignedBigEndian(count, width);
    }
    /// Bytes written so far, those still gathered here included.
    qsizetype size() const { return m_size; }
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        m_sink(m_buffer);
        m_buffer.clear();
    }

private:
    static constexpr qsizetype kSlice = 1 << 20;

    const BinaryPropertyListWriter::Sink& m_sink;
    QByteArray m_buffer;
    qsizetype m_size = 0;
};

bool isPlainAscii(const QString& text)
{
    const ushort* units = text.utf16();
    bool outside = false;
    // Branch-free over the whole text, so the loop vectorises.
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        outside |= (units[i] == 0) | (units[i] >= 0x80);
    return !outside;
}

}  // namespace

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::add(Object object)
{
    m_objects.push_back(std::move(object));
    return Ref(m_objects.size() - 1);
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addData(const QByteArray& bytes)
{
    return add(Data{bytes});
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addString(const QString& text)
{
    // Readers take a one-byte string up to its first NUL; UTF-16 keeps its length.
    if (isPlainAscii(text))
        return add(Ascii{text});
    return add(Utf16{text});
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addUtf8String(const QByteArray& utf8)
{
    // Plain ASCII is written as addString() writes it: one byte a character.
    bool outside = false;
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        outside |= (byte == 0) | (byte >= 0x80);
        // Every byte but a continuation byte starts a code point; one of four bytes is a pair.
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    if (!outside)
        return add(AsciiBytes{utf8});
    return add(Utf8AsUtf16{utf8, units});
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addArray(std::vector<Ref> elements)
{
    for (const Ref element : elements)
        requireAdded(element);
    return add(Array{std::move(elements)});
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addDictionary(std::vector<std::pair<Ref, Ref>> entries)
{
    for (const auto& [key, value] : entries) {
        requireAdded(key);
        requireAdded(value);
    }
    return add(Dictionary{std::move(entries)});
}

void BinaryPropertyListWriter::requireAdded(Ref ref) const
{
    if (ref >= m_objects.size())
        throw std::invalid_argument("A property-list container refers to an object never added");
}

BinaryPropertyListWriter::Layout BinaryPropertyListWriter::layout(Ref top) const
{
    const quint64 count = m_objects.size();
    if (top >= count)
        throw std::invalid_argument("The top object of a property list was never added");
    const int refSize = byteWidth(count == 0 ? 0 : count - 1);

    // Sizes first, so the output is allocated once however large the data, and its size is
    // known before a byte of it is made.
    qsizetype objectsEnd = 8;
    for (const Object& object : m_objects) {
        const qsizetype size = std::visit(
            [&](const auto& o) -> qsizetype {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, Data> || std::is_same_v<T, AsciiBytes>)
                    return markerSize(quint64(o.bytes.size())) + o.bytes.size();
                else if constexpr (std::is_same_v<T, Ascii>)
                    return markerSize(quint64(o.text.size())) + o.text.size();
                else if constexpr (std::is_same_v<T, Utf16>)
                    return markerSize(quint64(o.text.size())) + 2 * o.text.size();
                else if constexpr (std::is_same_v<T, Utf8AsUtf16>)
                    return markerSize(quint64(o.units)) + 2 * o.units;
                else if constexpr (std::is_same_v<T, Array>)
                    return markerSize(o.elements.size()) + qsizetype(o.elements.size()) * refSize;
                else
                    return markerSize(o.entries.size()) + qsizetype(o.entries.size()) * 2 * refSize;
            },
            object);
        objectsEnd += size;
    }
    const int offsetSize = byteWidth(quint64(objectsEnd));
    return {refSize, offsetSize, objectsEnd + qsizetype(count) * offsetSize + kTrailerSize};
}

qint64 BinaryPropertyListWriter::size(Ref top) const
{
    return layout(top).fileSize;
}

QByteArray BinaryPropertyListWriter::finish(Ref top) const
{
    QByteArray file;
    file.reserve(layout(top).fileSize);
    write(top, [&file](QByteArrayView bytes) { file.append(bytes); });
    return file;
}

void BinaryPropertyListWriter::write(Ref top, const Sink& sink) const
{
    const Layout sizes = layout(top);
    const quint64 count = m_objects.size();
    const int refSize = sizes.refSize;
    const int offsetSize = sizes.offsetSize;
    Output out(sink);

    out.append("bplist00", 8);
    std::vector<quint64> offsets;
    offsets.reserve(m_objects.size());
    for (const Object& object : m_objects) {
        offsets.push_back(quint64(out.size()));
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, Data>) {
                    out.marker(0x4, quint64(o.bytes.size()));
                    out.append(o.bytes);
                } else if constexpr (std::is_same_v<T, Ascii>) {
                    out.marker(0x5, quint64(o.text.size()));
                    out.appendAscii(o.text);
                } else if constexpr (std::is_same_v<T, AsciiBytes>) {
                    out.marker(0x5, quint64(o.bytes.size()));
                    out.append(o.bytes);
                } else if constexpr (std::is_same_v<T, Utf8AsUtf16>) {
                    out.marker(0x6, quint64(o.units));
                    if (!out.appendUtf8AsUtf16BigEndian(o.bytes, o.units))
                        throw std::invalid_argument("A property-list UTF-8 string is not UTF-8");
                } else if constexpr (std::is_same_v<T, Utf16>) {
                    out.marker(0x6, quint64(o.text.size()));
                    out.appendUtf16BigEndian(o.text);
                } else if constexpr (std::is_same_v<T, Array>) {
                    out.marker(0xA, o.elements.size());
                    for (const Ref element : o.elements)
                        out.unsignedBigEndian(element, refSize);
                } else {
                    out.marker(0xD, o.entries.size());
                    for (const auto& entry : o.entries)
                        out.unsignedBigEndian(entry.first, refSize);
                    for (const auto& entry : o.entries)
                        out.unsignedBigEndian(entry.second, refSize);
                }
            },
            object);
    }
    const quint64 tableOffset = quint64(out.size());
    for (const quint64 offset : offsets)
        out.unsignedBigEndian(offset, offsetSize);

    out.append("\0\0\0\0\0\0", 6);
    out.byte(offsetSize);
    out.byte(refSize);
    out.unsignedBigEndian(count, 8);
    out.unsignedBigEndian(top, 8);
    out.unsignedBigEndian(tableOffset, 8);
    out.flush();
    if (out.size() != sizes.fileSize)
        throw std::logic_error("A property list came out at another size than laid out");
}

}  // namespace tessarine
