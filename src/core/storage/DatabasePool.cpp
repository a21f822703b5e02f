#include "core/storage/DatabasePool.h"

#include "core/storage/CachedStatement.h"

#include <QFile>

#include <sqlite3.h>

namespace tessarine {

namespace {

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Closing the last connection would otherwise fold a log left by an earlier run into a file
// that is being refused.
void keepLogOnClose(SQLite::Database& connection)
{
    sqlite3_db_config(connection.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

}  // namespace

DatabasePool::DatabasePool(std::optional<QString> path, Options options)
    : m_path(std::move(path)), m_options(std::move(options))
{}

DatabasePool::~DatabasePool()
{
    // Readers first, so that the writer's last checkpoint can fold the whole log back and
    // leave it empty; closing the last connection then removes it.
    m_idleReaders.clear();
    m_writerStatements.reset();
    if (m_writer && m_path && !refusal()) {
        try {
            m_writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const SQLite::Exception&) {
        }
    }
}

std::unique_ptr<DatabasePool> DatabasePool::openFile(const QString& path, const Options& options)
{
    std::unique_ptr<DatabasePool> pool(new DatabasePool(path, options));
    translatingErrors([&] {
        // The writer never waits: a file busy in another process fails the statement at once.
        pool->m_writer =
            std::make_unique<SQLite::Database>(nativePath(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0);
        if (options.prepareConnection)
            options.prepareConnection(*pool->m_writer);
        if (options.inspectBeforeWriting) {
            try {
                options.inspectBeforeWriting(*pool->m_writer);
            } catch (...) {
                keepLogOnClose(*pool->m_writer);
                throw;
            }
        }
        // SQLite answers with the mode it could set; a file system without shared memory
        // support keeps the old one.
        const std::string mode = pool->m_writer->execAndGet("PRAGMA journal_mode = WAL").getString();
        if (mode != "wal")
            throw DatabaseError("The history file cannot use write-ahead logging", SQLITE_ERROR, SQLITE_ERROR);
        // Every commit reaches the disk before it returns: a copy the panel shows survives a
        // power loss. The writes run off the main thread, so the wait holds up no one.
        pool->m_writer->exec("PRAGMA synchronous = FULL");
        // The log is folded back into the file every 256 pages and cut back to 1 MiB then,
        // so it does not keep the size of its largest burst on disk.
        pool->m_writer->exec("PRAGMA wal_autocheckpoint = 256");
        pool->m_writer->exec("PRAGMA journal_size_limit = 1048576");
        // The statement journals of every capture (its triggers feed both search indexes) stay
        // in memory instead of going through a temporary file.
        pool->m_writer->exec("PRAGMA temp_store = MEMORY");
    });
    return pool;
}

std::unique_ptr<DatabasePool> DatabasePool::openInMemory(const Options& options)
{
    std::unique_ptr<DatabasePool> pool(new DatabasePool(std::nullopt, options));
    translatingErrors([&] {
        pool->m_writer = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (options.prepareConnection)
            options.prepareConnection(*pool->m_writer);
    });
    return pool;
}

void DatabasePool::keepWriterStatementsPrepared()
{
    std::lock_guard lock(m_writerMutex);
    if (m_writer && !m_writerStatements)
        m_writerStatements = std::make_unique<StatementCache>(*m_writer);
}

void DatabasePool::holdWrites()
{
    std::lock_guard lock(m_gateMutex);
    if (m_gate == WriteGate::open)
        m_gate = WriteGate::held;
}

void DatabasePool::releaseWrites()
{
    std::function<void()> settled;
    {
        std::lock_guard lock(m_gateMutex);
        if (m_gate == WriteGate::held) {
            m_gate = WriteGate::open;
            settled = m_writesSettled;
        }
    }
    m_gateChanged.notify_all();
    if (settled)
        settled();
}

void DatabasePool::refuseWrites(const std::string& reason)
{
    std::function<void()> settled;
    {
        std::lock_guard lock(m_gateMutex);
        if (m_gate == WriteGate::held)
            settled = m_writesSettled;
        m_gate = WriteGate::refused;
        m_refusal = reason;
    }
    m_gateChanged.notify_all();
    if (settled)
        settled();
    {
        std::lock_guard lock(m_writerMutex);
        if (m_writer)
            keepLogOnClose(*m_writer);
    }
    std::lock_guard lock(m_readerMutex);
    for (const auto& reader : m_idleReaders)
        keepLogOnClose(*reader);
}

std::optional<std::string> DatabasePool::refusal() const
{
    std::lock_guard lock(m_gateMutex);
    if (m_gate != WriteGate::refused)
        return std::nullopt;
    return m_refusal;
}

bool DatabasePool::writesHeld() const
{
    std::lock_guard lock(m_gateMutex);
    return m_gate == WriteGate::held;
}

void DatabasePool::setWritesSettledHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_gateMutex);
    m_writesSettled = std::move(handler);
}

DatabasePool::WriterLock::WriterLock(DatabasePool& pool) : m_pool(pool)
{
    {
        std::lock_guard waiting(m_pool.m_waitingMutex);
        ++m_pool.m_waitingWrites;
    }
    m_pool.m_writerMutex.lock();
    {
        std::lock_guard waiting(m_pool.m_waitingMutex);
        --m_pool.m_waitingWrites;
    }
    m_pool.m_waitingChanged.notify_all();
}

DatabasePool::WriterLock::~WriterLock()
{
    m_pool.m_writerMutex.unlock();
}

int DatabasePool::giveWayWhenAsked(void* pool)
{
    auto* self = static_cast<DatabasePool*>(pool);
    return self->m_waitingWrites.load() > 0 || (self->m_givingWayStop && (*self->m_givingWayStop)()) ? 1 : 0;
}

bool DatabasePool::writeGivingWay(const std::function<void(SQLite::Database&)>& body, const std::function<bool()>& stop)
{
    // About a millisecond of work between two looks.
    constexpr int stepsBetweenLooks = 10'000;
    for (;;) {
        {
            std::unique_lock waiting(m_waitingMutex);
            m_waitingChanged.wait(waiting, [this] { return m_waitingWrites.load() == 0; });
        }
        if (stop && stop())
            return false;
        awaitWritePermission();
        std::lock_guard lock(m_writerMutex);
        sqlite3* handle = m_writer->getHandle();
        m_givingWayStop = stop ? &stop : nullptr;
        sqlite3_progress_handler(handle, stepsBetweenLooks, &DatabasePool::giveWayWhenAsked, this);
        struct HandlerReset {
            DatabasePool& pool;
            sqlite3* handle;
            ~HandlerReset()
            {
                sqlite3_progress_handler(handle, 0, nullptr, nullptr);
                pool.m_givingWayStop = nullptr;
            }
        } reset{*this, handle};
        try {
            translatingErrors([&] { inTransaction(*m_writer, SQLite::TransactionBehavior::IMMEDIATE, body); });
            return true;
        } catch (const DatabaseError& error) {
            if ((error.code() & 0xff) != SQLITE_INTERRUPT)
                throw;
        }
    }
}

void DatabasePool::awaitWritePermission()
{
    std::unique_lock lock(m_gateMutex);
    m_gateChanged.wait(lock, [this] { return m_gate != WriteGate::held; });
    if (m_gate == WriteGate::refused)
        throw IncompatibleDatabaseError(m_refusal);
}

int DatabasePool::openReaderCount() const
{
    std::lock_guard lock(m_readerMutex);
    return m_openReaders;
}

std::unique_ptr<SQLite::Database> DatabasePool::openReader() const
{
    auto reader = std::make_unique<SQLite::Database>(nativePath(*m_path), SQLite::OPEN_READONLY, readerBusyTimeoutMs);
    if (m_options.prepareConnection)
        m_options.prepareConnection(*reader);
    if (refusal())
        keepLogOnClose(*reader);
    // The list reads row ids through the indexes and whole rows only for the rows it shows:
    // a small map and cache serve it, and keep what stays resident after a search small.
    reader->exec("PRAGMA mmap_size = 33554432");
    reader->exec("PRAGMA cache_size = -8192");
    reader->exec("PRAGMA temp_store = MEMORY");
    return reader;
}

std::unique_ptr<SQLite::Database> DatabasePool::acquireReader()
{
    std::unique_lock lock(m_readerMutex);
    m_readerReleased.wait(lock, [this] { return !m_idleReaders.empty() || m_openReaders < maximumReaderCount; });
    if (!m_idleReaders.empty()) {
        std::unique_ptr<SQLite::Database> reader = std::move(m_idleReaders.back());
        m_idleReaders.pop_back();
        return reader;
    }
    ++m_openReaders;
    lock.unlock();
    try {
        return openReader();
    } catch (...) {
        lock.lock();
        --m_openReaders;
        m_readerReleased.notify_one();
        throw;
    }
}

void DatabasePool::releaseReader(std::unique_ptr<SQLite::Database> connection)
{
    {
        std::lock_guard lock(m_readerMutex);
        // A connection left inside a transaction (its rollback failed) is not reused.
        if (connection && sqlite3_get_autocommit(connection->getHandle()) != 0)
            m_idleReaders.push_back(std::move(connection));
        else
            --m_openReaders;
    }
    m_readerReleased.notify_one();
}

}  // namespace tessarine
