#pragma once

#include "core/models/ClipboardModels.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

namespace tessarine {

/// Payloads too large for a database row, one file per key ("<key>.blob") in one folder.
/// Files are written once and never rewritten. Every operation holds one lock (a write
/// only while it looks for and moves its file into place, a read while it opens its
/// file), so the store may be called from any thread.
class BlobStore final {
public:
    /// The largest file read() reads. A stored payload decodes to at most maxDecodedBytes
    /// of data and as many string characters (two bytes each in the file), plus its
    /// structure; a larger file holds no payload this program could have written.
    static constexpr qint64 maxReadBytes = 3 * StoredPasteboardPayload::maxDecodedBytes + 64LL * 1024 * 1024;

    /// Creates the folder (mode 0700 for folders it makes) and removes temporary files a
    /// write cut short by a crash left behind: one process owns the folder (the program
    /// runs once per user). Throws FileSystemError.
    explicit BlobStore(const QString& baseDirectory);

    BlobStore(const BlobStore&) = delete;
    BlobStore& operator=(const BlobStore&) = delete;

    const QString& baseDirectory() const { return m_baseDirectory; }

    /// Absolute path of the key's file: "/" in the key becomes "_", then ".blob".
    /// Touches nothing on disk.
    QString fileURL(const QString& key) const;

    /// Stores the bytes unless a file for the key exists (then nothing changes). The file
    /// appears complete or not at all and has mode 0600. Bytes made as they are read out are
    /// written as they are made. Throws FileSystemError.
    void write(const StreamedBytes& bytes, const QString& key);
    void write(const QByteArray& bytes, const QString& key) { write(StreamedBytes(bytes), key); }
    /// The whole file. Throws FileSystemError when it is missing or unreadable, is a link
    /// or anything but a regular file, or holds more than maxReadBytes; such a file is
    /// left as it is.
    QByteArray read(const QString& key) const;
    /// Removes the key's file; a missing file or any failure is ignored.
    void remove(const QString& key);
    /// Sum of the sizes of the visible files directly inside the folder; 0 when it
    /// cannot be listed.
    qint64 totalDiskUsageBytes() const;
    /// Removes every ".blob" file whose key is not kept; returns how many were removed.
    /// Other files, hidden files and folders are left alone. 0 when the folder cannot be listed.
    int garbageCollect(const QSet<QString>& keepingKeys);
    /// The same with the kept keys as UTF-8 bytes, in any order: a collection over thousands
    /// of files then makes no string object or hash entry per file.
    int garbageCollectKeepingUtf8(std::vector<std::string> keepingKeys);

    /// Removes the hidden temporary files of unfinished writes; returns how many.
    int removeStaleTemporaryFiles();

private:
    QString fileName(const QString& key) const;

    QString m_baseDirectory;
    mutable std::mutex m_lock;
};

}  // namespace tessarine
