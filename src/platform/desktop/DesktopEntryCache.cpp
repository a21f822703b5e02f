#include "platform/desktop/DesktopEntryCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessarine {

namespace {

const QString kApplications = QStringLiteral("applications");

}  // namespace

DesktopEntryCache::DesktopEntryCache(std::optional<QStringList> dataFolders) : m_dataFolders(std::move(dataFolders))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    QObject::connect(&m_settle, &QTimer::timeout, &m_context, [this] {
        m_index.reset();
        watchFolders();
    });
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_context,
                     [this](const QString& path) { folderChanged(path); });
}

const DesktopEntryIndex& DesktopEntryCache::index()
{
    if (!m_index) {
        m_index = DesktopEntryIndex::fromFolders(applicationFolders());
        ++m_generation;
        if (!m_watching)
            watchFolders();
    }
    return *m_index;
}

QStringList DesktopEntryCache::applicationFolders() const
{
    const QStringList dataFolders =
        m_dataFolders ? *m_dataFolders : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    QStringList folders;
    for (const QString& data : dataFolders)
        folders.append(QDir(data).filePath(kApplications));
    return folders;
}

void DesktopEntryCache::folderChanged(const QString& path)
{
    // A data folder is watched only for its applications folder to appear; other
    // programs write there all the time.
    if (m_awaitedFolders.contains(path) && !QFileInfo(QDir(path).filePath(kApplications)).isDir())
        return;
    m_settle.start();
}

void DesktopEntryCache::watchFolders()
{
    m_watching = true;
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_awaitedFolders.clear();
    QStringList paths;
    for (const QString& folder : applicationFolders()) {
        if (!QFileInfo(folder).isDir()) {
            // A user's first application creates the folder.
            const QString parent = QFileInfo(folder).absolutePath();
            if (QFileInfo(parent).isDir()) {
                paths.append(parent);
                m_awaitedFolders.append(parent);
            }
            continue;
        }
        paths.append(folder);
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    paths.removeDuplicates();
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

}  // namespace tessarine
