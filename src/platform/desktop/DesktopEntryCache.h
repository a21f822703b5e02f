#pragma once

#include "platform/desktop/DesktopEntryIndex.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace tessarine {

/// The desktop-entry index of the XDG data folders, read when first needed and read again
/// after an applications folder changed (an application installed or removed while the
/// program runs), once the changes have settled. Main thread.
class DesktopEntryCache final {
public:
    /// Time the folders must stay unchanged before the index is read again: an install
    /// writes several files in a burst.
    static constexpr int settleMs = 500;

    /// Reads and watches the applications/ folder of each of `dataFolders`, earlier ones
    /// first; by default of XDG_DATA_HOME and XDG_DATA_DIRS.
    explicit DesktopEntryCache(std::optional<QStringList> dataFolders = std::nullopt);

    DesktopEntryCache(const DesktopEntryCache&) = delete;
    DesktopEntryCache& operator=(const DesktopEntryCache&) = delete;

    /// The index as the folders hold it, give or take the settling time.
    const DesktopEntryIndex& index();
    /// Counts the readings of the index: what was matched against an earlier one may be stale.
    quint64 generation() const { return m_generation; }

private:
    QStringList applicationFolders() const;
    /// Watches every applications folder and its subfolders, and the data folder of one
    /// that does not exist yet, so that its creation is seen too.
    void watchFolders();
    void folderChanged(const QString& path);

    std::optional<QStringList> m_dataFolders;
    std::optional<DesktopEntryIndex> m_index;
    quint64 m_generation = 0;
    bool m_watching = false;
    /// Watched data folders whose applications folder does not exist yet.
    QStringList m_awaitedFolders;
    QObject m_context;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

}  // namespace tessarine
