#include "core/storage/HistoryFileCheck.h"

#include "core/Logging.h"
#include "core/storage/DatabaseMigrator.h"
#include "core/storage/SearchIndexes.h"
#include "core/storage/StorageError.h"

#include <QFile>

#include <SQLiteCpp/Database.h>

#include <sqlite3.h>

namespace tessarine {

namespace {

// The check reads as a reader does: it waits for a busy file rather than failing.
constexpr int kBusyTimeoutMs = 10'000;

}  // namespace

HistoryFileCheck::HistoryFileCheck(QString path, DatabasePool& pool, DatabasePool::ConnectionStep prepareConnection,
                                   bool checkWholeFile, RefusalHandler onRefused)
    : m_path(std::move(path)),
      m_pool(pool),
      m_prepareConnection(std::move(prepareConnection)),
      m_onRefused(std::move(onRefused)),
      m_thread([this, checkWholeFile] { run(checkWholeFile); })
{}

HistoryFileCheck::~HistoryFileCheck()
{
    m_stop = true;
    m_thread.join();
}

void HistoryFileCheck::waitUntilDone()
{
    std::unique_lock lock(m_doneMutex);
    m_doneChanged.wait(lock, [this] { return m_done; });
}

void HistoryFileCheck::run(bool wholeFile)
{
    if (!wholeFile || checkWholeFile())
        checkSearchIndexes();
    {
        std::lock_guard lock(m_doneMutex);
        m_done = true;
    }
    m_doneChanged.notify_all();
}

bool HistoryFileCheck::checkWholeFile()
{
    try {
        SQLite::Database connection(QFile::encodeName(m_path).toStdString(), SQLite::OPEN_READONLY, kBusyTimeoutMs);
        if (m_prepareConnection)
            m_prepareConnection(connection);
        DatabaseMigrator::checkWholeFile(connection, [this] { return shouldStop(); });
    } catch (const IncompatibleDatabaseError& error) {
        refuse(error.what());
        return false;
    } catch (const std::exception& error) {
        // A file that cannot be read whole is refused as a damaged one is.
        if (!shouldStop())
            refuse("The history file cannot be read whole: " + std::string(error.what()));
        return false;
    }
    m_pool.releaseWrites();
    return true;
}

void HistoryFileCheck::refuse(const std::string& reason)
{
    m_pool.refuseWrites(reason);
    if (m_onRefused)
        m_onRefused(reason);
}

void HistoryFileCheck::checkSearchIndexes()
{
    try {
        bool match = false;
        {
            SQLite::Database connection(QFile::encodeName(m_path).toStdString(), SQLite::OPEN_READONLY, kBusyTimeoutMs);
            if (m_prepareConnection)
                m_prepareConnection(connection);
            match = SearchIndexes::matchItems(connection);
        }
        if (shouldStop())
            return;
        // Any write that comes meanwhile goes first: the main thread never waits for this.
        m_pool.writeGivingWay(
            [match](SQLite::Database& db) {
                if (!match) {
                    qCDebug(tessarineStore, "The search indexes do not match the items; rebuilding them");
                } else {
                    // Garbled blocks of the trigram index pass SQLite's check of the file; the
                    // index's own check reads every block against the items.
                    if (SearchIndexes::fullTextIndexIsSound(db))
                        return;
                    qCWarning(tessarineStore, "The full-text index is damaged; rebuilding the search indexes");
                }
                SearchIndexes::rebuild(db);
            },
            [this] { return shouldStop(); });
    } catch (const std::exception& error) {
        // The indexes stay as they are; the next start tries again.
        qCDebug(tessarineStore, "Checking the search indexes failed: %s", error.what());
    }
}

}  // namespace tessarine
