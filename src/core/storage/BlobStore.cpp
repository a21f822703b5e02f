#include "core/storage/BlobStore.h"

#include "core/storage/PrivateFolder.h"
#include "core/storage/StorageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <string_view>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine {

namespace {

const QString kBlobExtension = QStringLiteral("blob");

[[noreturn]] void fail(const char* action, const QString& path, int error)
{
    throw FileSystemError(
        std::string(action) + " " + QDir::toNativeSeparators(path).toStdString() + ": " + std::strerror(error), error);
}

// Closes a descriptor when it goes.
class Descriptor final {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int m_fd;
};

// Closes a descriptor and, unless released, removes the temporary file it belongs to.
class TemporaryFile final {
public:
    TemporaryFile(int fd, QByteArray path) : m_fd(fd), m_path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    void release() { m_path.clear(); }

private:
    int m_fd;
    QByteArray m_path;
};

}  // namespace

BlobStore::BlobStore(const QString& baseDirectory)
    : m_baseDirectory(QDir::cleanPath(QDir(baseDirectory).absolutePath()))
{
    PrivateFolder::create(m_baseDirectory);
    removeStaleTemporaryFiles();
}

int BlobStore::removeStaleTemporaryFiles()
{
    std::lock_guard lock(m_lock);
    // The names write() gives its temporary files: "." + file name + "." + six mkstemp characters.
    static const QRegularExpression temporaryName(QStringLiteral("^\\..+\\.%1\\.[A-Za-z0-9]{6}$").arg(kBlobExtension));
    const QDir folder(m_baseDirectory);
    int removed = 0;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (!temporaryName.match(entry.fileName()).hasMatch())
            continue;
        const QByteArray native = QFile::encodeName(entry.absoluteFilePath());
        struct stat info {};
        if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

QString BlobStore::fileName(const QString& key) const
{
    QString name = key;
    name.replace(u'/', u'_');
    return name + u'.' + kBlobExtension;
}

QString BlobStore::fileURL(const QString& key) const
{
    return m_baseDirectory + u'/' + fileName(key);
}

void BlobStore::write(const StreamedBytes& bytes, const QString& key)
{
    const QString path = fileURL(key);
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat existing {};
    {
        std::lock_guard lock(m_lock);
        if (::lstat(nativePath.constData(), &existing) == 0)
            return;
    }

    // A hidden temporary name keeps half-written files out of the size sum and the collection;
    // mkstemp creates it with mode 0600, so the content is never readable by others.
    QByteArray templatePath = QFile::encodeName(m_baseDirectory + QStringLiteral("/.") + fileName(key)) + ".XXXXXX";
    const int fd = ::mkstemp(templatePath.data());
    if (fd < 0)
        fail("Cannot create a temporary file for", path, errno);
    TemporaryFile temporary(fd, templatePath);

    // Bytes made as they are written go out a piece at a time.
    bytes.writeTo([&](QByteArrayView piece) {
        const char* data = piece.data();
        qsizetype remaining = piece.size();
        while (remaining > 0) {
            const ssize_t written = ::write(temporary.fd(), data, size_t(remaining));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail("Cannot write", path, errno);
            }
            data += written;
            remaining -= written;
        }
    });
    if (::fchmod(temporary.fd(), 0600) != 0)
        fail("Cannot set the permissions of", path, errno);
    if (temporary.close() != 0)
        fail("Cannot write", path, errno);
    // The bytes went out without the lock, so a large payload never holds up the other
    // operations; a writer of the same key that came first wins (the bytes are the same).
    std::lock_guard lock(m_lock);
    if (::lstat(nativePath.constData(), &existing) == 0)
        return;
    if (::rename(templatePath.constData(), nativePath.constData()) != 0)
        fail("Cannot move into place", path, errno);
    temporary.release();
}

QByteArray BlobStore::read(const QString& key) const
{
    const QString path = fileURL(key);
    const QByteArray nativePath = QFile::encodeName(path);
    int fd = -1;
    {
        std::lock_guard lock(m_lock);
        // A file put in the folder by someone else must not hang or swell the program: no
        // link is followed and the open never waits (a pipe's would, for a writer).
        fd = ::open(nativePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0)
        fail("Cannot read", path, errno);
    const Descriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail("Cannot read", path, errno);
    if (!S_ISREG(info.st_mode))
        throw FileSystemError("Cannot read " + QDir::toNativeSeparators(path).toStdString() + ": not a regular file",
                              EINVAL);
    if (info.st_size > maxReadBytes)
        throw FileSystemError("Cannot read " + QDir::toNativeSeparators(path).toStdString() + ": larger than "
                                  + std::to_string(maxReadBytes) + " bytes",
                              EFBIG);
    // The size fstat gave bounds the read, whatever the file does meanwhile.
    QByteArray content(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd, content.data() + done, size_t(content.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read", path, errno);
        }
        if (got == 0)
            break;
        done += got;
    }
    content.truncate(done);
    return content;
}

void BlobStore::remove(const QString& key)
{
    std::lock_guard lock(m_lock);
    ::unlink(QFile::encodeName(fileURL(key)).constData());
}

qint64 BlobStore::totalDiskUsageBytes() const
{
    std::lock_guard lock(m_lock);
    DIR* folder = ::opendir(QFile::encodeName(m_baseDirectory).constData());
    if (!folder)
        return 0;
    const int folderFD = ::dirfd(folder);
    qint64 total = 0;
    // Visible names only; a link counts with the size of the file it leads to.
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.' || entry->d_type == DT_DIR)
            continue;
        struct stat info {};
        if (::fstatat(folderFD, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            total += qint64(info.st_size);
    }
    ::closedir(folder);
    return total;
}

int BlobStore::garbageCollect(const QSet<QString>& keepingKeys)
{
    std::vector<std::string> keys;
    keys.reserve(size_t(keepingKeys.size()));
    for (const QString& key : keepingKeys)
        keys.push_back(key.toStdString());
    return garbageCollectKeepingUtf8(std::move(keys));
}

int BlobStore::garbageCollectKeepingUtf8(std::vector<std::string> keepingKeys)
{
    // Compare file names, not keys: a kept key that contains "/" is stored under "_".
    const std::string suffix = '.' + kBlobExtension.toStdString();
    for (std::string& key : keepingKeys) {
        std::replace(key.begin(), key.end(), '/', '_');
        key += suffix;
    }
    std::sort(keepingKeys.begin(), keepingKeys.end());

    std::lock_guard lock(m_lock);
    DIR* folder = ::opendir(QFile::encodeName(m_baseDirectory).constData());
    if (!folder)
        return 0;
    const int folderFD = ::dirfd(folder);
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        // Hidden files and folders stay; other files, links and special files count as files.
        if (name.empty() || name.front() == '.' || !name.ends_with(suffix) || entry->d_type == DT_DIR)
            continue;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(folderFD, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))
                continue;
        }
        if (!std::binary_search(keepingKeys.begin(), keepingKeys.end(), name))
            doomed.emplace_back(name);
    }
    int removed = 0;
    for (const std::string& name : doomed) {
        if (::unlinkat(folderFD, name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

}  // namespace tessarine
