#include "core/capture/ImageFileReader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::ImageFileReader {

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat before {};
    if (::stat(nativePath.constData(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > maxBytes)
        return std::nullopt;

    // O_NONBLOCK: the path may have become a FIFO since the stat.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // A plain read rather than a mapping: a file truncated while mapped would fault.
    QByteArray bytes(qsizetype(opened.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done != bytes.size())
        return std::nullopt;
    return bytes;
}

}  // namespace tessarine::ImageFileReader
