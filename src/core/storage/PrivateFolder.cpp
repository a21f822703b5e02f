#include "core/storage/PrivateFolder.h"

#include "core/storage/StorageError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tessarine {

namespace {

[[noreturn]] void fail(const QString& path, int error)
{
    throw FileSystemError("Cannot create the folder " + QDir::toNativeSeparators(path).toStdString()
                          + ": " + std::strerror(error));
}

bool isDirectory(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

void PrivateFolder::create(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (isDirectory(QFile::encodeName(absolute)))
        return;

    // Walk down from the root so that every folder we make gets the private mode.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += u'/' + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0700) == 0) {
            // The umask may have taken bits away; the mode must be exactly owner-only.
            if (::chmod(native.constData(), 0700) != 0)
                fail(current, errno);
            continue;
        }
        const int error = errno;
        if (error == EEXIST && isDirectory(native))
            continue;
        fail(current, error == EEXIST ? ENOTDIR : error);
    }
}

} // namespace tessarine
