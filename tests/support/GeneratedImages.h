#pragma once

// Image files made in memory for tests and benchmarks, of any pixel size: a one-colour
// PNG is deflated row by row (no full image is ever held), and a GIF announces its size
// with a handful of bytes.

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

namespace tessarine::test {

namespace detail {

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk.append(type, 4);
    chunk += data;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(quint32(crc), tail.data());
    return chunk + tail;
}

inline void appendLittleEndian16(QByteArray& bytes, int value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

}  // namespace detail

/// A complete, valid PNG of `width` × `height` pixels all of colour `argb`, 8 bits per
/// channel, with an alpha channel when `withAlpha`. A large one compresses to about a
/// thousandth of its pixel bytes (16384 × 8192 with alpha: about 520 KB).
inline QByteArray solidPng(int width, int height, bool withAlpha = true, quint32 argb = 0xFF2060A0u)
{
    const int channels = withAlpha ? 4 : 3;
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;                        // bits per channel
    header[9] = char(withAlpha ? 6 : 2);  // RGBA or RGB

    // Every row: filter "sub" (each byte is the difference to the pixel on its left),
    // the first pixel, then zeros; run-length deflating keeps even 512 MB of rows quick.
    QByteArray row(1 + qsizetype(width) * channels, '\0');
    row[0] = 1;
    row[1] = char((argb >> 16) & 0xFF);
    row[2] = char((argb >> 8) & 0xFF);
    row[3] = char(argb & 0xFF);
    if (withAlpha)
        row[4] = char((argb >> 24) & 0xFF);

    QByteArray compressed;
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
    char out[1 << 16];
    const auto drain = [&](int flush) {
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    for (int y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        drain(y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&stream);

    return QByteArray("\x89PNG\r\n\x1a\n", 8) + detail::pngChunk("IHDR", header) + detail::pngChunk("IDAT", compressed)
        + detail::pngChunk("IEND", {});
}

/// A valid GIF of a few dozen bytes whose screen and one frame are `width` × `height`
/// (each at most 65535): its data sets the first pixel and leaves the rest to the
/// background. Decoding it costs as much as a real picture of that size.
inline QByteArray tinyGif(int width, int height)
{
    QByteArray gif("GIF89a");
    detail::appendLittleEndian16(gif, width);
    detail::appendLittleEndian16(gif, height);
    gif.append(char(0x80));  // a global colour table of two entries
    gif.append('\0');        // background: entry 0
    gif.append('\0');        // square pixels
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append(',');  // image descriptor covering the whole screen
    detail::appendLittleEndian16(gif, 0);
    detail::appendLittleEndian16(gif, 0);
    detail::appendLittleEndian16(gif, width);
    detail::appendLittleEndian16(gif, height);
    gif.append('\0');     // no local colour table, not interlaced
    gif.append(char(2));  // LZW minimum code size
    // Three 3-bit codes, least significant first: clear (4), colour 1, end (5).
    gif.append("\x02\x4c\x01\x00", 4);
    gif.append(';');
    return gif;
}

}  // namespace tessarine::test
