#pragma once

#include "core/storage/DatabasePool.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tessarine {

/// The checks of an opened history file that read too much for the start: on a thread of its
/// own, SQLite's check of the whole file (when asked for) while the pool holds writes back,
/// then a comparison of the search indexes with the items table, rebuilding them when they
/// differ. Damage refuses every write for good and leaves the file as it was found.
class HistoryFileCheck final {
public:
    /// Told on the checking thread, with the reason, when the file was refused.
    using RefusalHandler = std::function<void(const std::string& reason)>;

    /// Starts at once. With `checkWholeFile` the pool's writes must already be held; they are
    /// released once the whole file passed, or refused when it did not. `prepareConnection`
    /// sets up the checking connections as the pool's own.
    HistoryFileCheck(QString path, DatabasePool& pool, DatabasePool::ConnectionStep prepareConnection,
                     bool checkWholeFile, RefusalHandler onRefused);
    /// Cuts a running check short and waits for it; writes still held stay held.
    ~HistoryFileCheck();

    HistoryFileCheck(const HistoryFileCheck&) = delete;
    HistoryFileCheck& operator=(const HistoryFileCheck&) = delete;

    /// Blocks until every check has ended.
    void waitUntilDone();

private:
    void run(bool checkWholeFile);
    bool checkWholeFile();
    void refuse(const std::string& reason);
    void checkSearchIndexes();
    bool shouldStop() const { return m_stop.load(); }

    const QString m_path;
    DatabasePool& m_pool;
    const DatabasePool::ConnectionStep m_prepareConnection;
    const RefusalHandler m_onRefused;
    std::atomic<bool> m_stop{false};
    std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace tessarine
