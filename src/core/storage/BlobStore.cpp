#include "core/storage/BlobStore.h"

#include "core/storage/PrivateFolder.h"
#include "core/storage/StorageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine {

namespace {

const QString kBlobExtension = QStringLiteral("blob");

[[noreturn]] void fail(const char* action, const QString& path, int error)
{
    throw FileSystemError(std::string(action) + " " + QDir::toNativeSeparators(path).toStdString()
                              + ": " + std::strerror(error),
                          error);
}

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

} // namespace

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

void BlobStore::write(const QByteArray& bytes, const QString& key)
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

    const char* data = bytes.constData();
    qsizetype remaining = bytes.size();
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
    std::lock_guard lock(m_lock);
    const QString path = fileURL(key);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError("Cannot read " + QDir::toNativeSeparators(path).toStdString() + ": "
                              + file.errorString().toStdString());
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileSystemError("Cannot read " + QDir::toNativeSeparators(path).toStdString() + ": "
                              + file.errorString().toStdString());
    }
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
    const QDir folder(m_baseDirectory);
    if (!folder.exists())
        return 0;
    qint64 total = 0;
    // Without QDir::Hidden the listing skips names that begin with a dot.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::System, QDir::Unsorted)) {
        if (entry.isFile())
            total += entry.size();
    }
    return total;
}

int BlobStore::garbageCollect(const QSet<QString>& keepingKeys)
{
    std::lock_guard lock(m_lock);
    const QDir folder(m_baseDirectory);
    if (!folder.exists())
        return 0;
    // Compare file names, not keys: a kept key that contains "/" is stored under "_".
    QSet<QString> keptNames;
    keptNames.reserve(keepingKeys.size());
    for (const QString& key : keepingKeys)
        keptNames.insert(fileName(key));

    int removed = 0;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::System, QDir::Unsorted)) {
        if (entry.suffix() != kBlobExtension || keptNames.contains(entry.fileName()))
            continue;
        if (::unlink(QFile::encodeName(entry.absoluteFilePath()).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace tessarine
