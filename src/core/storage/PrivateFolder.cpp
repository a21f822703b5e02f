#include "core/storage/PrivateFolder.h"

#include "core/storage/StorageError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine {

namespace {

[[noreturn]] void fail(const QString& path, int error)
{
    throw FileSystemError("Cannot create the folder " + QDir::toNativeSeparators(path).toStdString() + ": "
                              + std::strerror(error),
                          error);
}

bool isDirectory(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Drops the group and other bits of an existing entry; the owner's bits stay as they are.
void dropOthersAccess(const QByteArray& native, const QString& path, const char* what)
{
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return;
    const mode_t mode = info.st_mode & 07777;
    if ((mode & 077) == 0)
        return;
    if (::chmod(native.constData(), mode & 07700) != 0) {
        throw FileSystemError(std::string("Cannot restrict the permissions of the ") + what + " "
                              + QDir::toNativeSeparators(path).toStdString() + ": " + std::strerror(errno));
    }
}

}  // namespace

void PrivateFolder::create(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    const QByteArray leaf = QFile::encodeName(absolute);
    if (isDirectory(leaf))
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

}  // namespace tessarine

namespace tessarine {

void PrivateFolder::createRestricted(const QString& path)
{
    create(path);
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    // A folder made by an older version, or by hand, may let others in.
    dropOthersAccess(QFile::encodeName(absolute), absolute, "folder");
}

void PrivateFolder::restrictFile(const QString& path, bool createWhenMissing)
{
    const QByteArray native = QFile::encodeName(path);
    if (createWhenMissing) {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        if (errno != EEXIST) {
            throw FileSystemError("Cannot create the file " + QDir::toNativeSeparators(path).toStdString() + ": "
                                  + std::strerror(errno));
        }
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    dropOthersAccess(native, path, "file");
}

}  // namespace tessarine
