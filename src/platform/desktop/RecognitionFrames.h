#pragma once

#include <QByteArray>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

// What the program and its text recognition process say to each other over one stream.
// A request: a 32-bit little-endian length, then the encoded image. An answer: a status
// byte, a 32-bit little-endian length, then the lines in UTF-8, one per '\n'.
namespace tessarine::RecognitionFrames {

enum class Status : quint8 {
    lines = 0,
    noText = 1,
    failed = 2,
    /// The languages could not be loaded; later requests would fail the same way.
    engineUnavailable = 3,
};

/// Largest image accepted.
inline constexpr quint32 maxRequestBytes = 0x7fffffffu;
/// Longest answer accepted; recognised text of the largest page is far shorter.
inline constexpr quint32 maxAnswerBytes = 64u << 20;

/// Writes all of `size` bytes. On a socket no SIGPIPE is raised when the other side is gone:
/// the write fails instead.
inline bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == ENOTSOCK)
            written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

/// Reads exactly `size` bytes; false at the end of the stream or on an error.
inline bool readAll(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}

inline bool writeLength(int fd, quint32 length)
{
    char bytes[4];
    qToLittleEndian<quint32>(length, bytes);
    return writeAll(fd, bytes, sizeof bytes);
}

inline std::optional<quint32> readLength(int fd)
{
    char bytes[4];
    if (!readAll(fd, bytes, sizeof bytes))
        return std::nullopt;
    return qFromLittleEndian<quint32>(bytes);
}

/// A body of `length` bytes; none at the end of the stream or past `maxBytes`.
inline std::optional<QByteArray> readBody(int fd, quint32 length, quint32 maxBytes)
{
    if (length > maxBytes)
        return std::nullopt;
    QByteArray body(qsizetype(length), Qt::Uninitialized);
    if (!readAll(fd, body.data(), size_t(length)))
        return std::nullopt;
    return body;
}

inline bool writeRequest(int fd, const QByteArray& image)
{
    return writeLength(fd, quint32(image.size())) && writeAll(fd, image.constData(), size_t(image.size()));
}

inline bool writeAnswer(int fd, Status status, const QByteArray& text = {})
{
    const char statusByte = char(status);
    return writeAll(fd, &statusByte, 1) && writeLength(fd, quint32(text.size()))
        && writeAll(fd, text.constData(), size_t(text.size()));
}

struct Answer {
    Status status = Status::failed;
    QByteArray text;
};

/// None when the stream ends or the answer is malformed.
inline std::optional<Answer> readAnswer(int fd)
{
    char statusByte = 0;
    if (!readAll(fd, &statusByte, 1) || quint8(statusByte) > quint8(Status::engineUnavailable))
        return std::nullopt;
    const std::optional<quint32> length = readLength(fd);
    if (!length)
        return std::nullopt;
    std::optional<QByteArray> text = readBody(fd, *length, maxAnswerBytes);
    if (!text)
        return std::nullopt;
    return Answer{Status(quint8(statusByte)), std::move(*text)};
}

}  // namespace tessarine::RecognitionFrames
