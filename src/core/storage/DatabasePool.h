#pragma once

#include "core/storage/StorageError.h"

#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tessarine {

class StatementCache;

/// The access layer under the history store. On disk: one writer connection that serialises
/// every write, and up to five read-only reader connections opened on demand. Without a file:
/// one private in-memory connection that serves reads and writes in turn.
/// SQLite errors leave it as DatabaseError; errors thrown by a body pass unchanged.
class DatabasePool final {
public:
    using ConnectionStep = std::function<void(SQLite::Database&)>;

    struct Options {
        /// Runs on every connection as it is opened (writer, readers, in-memory).
        ConnectionStep prepareConnection;
        /// Runs on the writer of a file before anything is written to the file; may throw
        /// to refuse the file.
        ConnectionStep inspectBeforeWriting;
    };

    static constexpr int maximumReaderCount = 5;
    /// How long a reader waits for a busy file before failing.
    static constexpr int readerBusyTimeoutMs = 10'000;

    /// Opens (creating if needed) the file and switches it to write-ahead logging with
    /// synchronous = FULL on the writer: each commit is on the disk when it returns.
    static std::unique_ptr<DatabasePool> openFile(const QString& path, const Options& options);
    static std::unique_ptr<DatabasePool> openInMemory(const Options& options);

    DatabasePool(const DatabasePool&) = delete;
    DatabasePool& operator=(const DatabasePool&) = delete;
    ~DatabasePool();

    bool isInMemory() const { return !m_path.has_value(); }
    /// Reader connections opened so far (never more than maximumReaderCount).
    int openReaderCount() const;

    /// Runs body(SQLite::Database&) in one BEGIN IMMEDIATE transaction on the writer.
    /// Commits when it returns, rolls back when it throws, and returns its result. While writes
    /// are held it waits; once they are refused it throws IncompatibleDatabaseError.
    template <typename Body>
    auto write(Body&& body) -> std::invoke_result_t<Body&, SQLite::Database&>
    {
        awaitWritePermission();
        const WriterLock lock(*this);
        return translatingErrors(
            [&] { return inTransaction(*m_writer, SQLite::TransactionBehavior::IMMEDIATE, body); });
    }

    /// Runs body(SQLite::Database&) as write() does, for long work that can be done again
    /// (rebuilding an index): any other write that comes meanwhile interrupts it, the body's
    /// transaction is rolled back, the other write runs, and the body starts over. So no
    /// write, the main thread's included, waits for it. False when `stop` said to give up
    /// (it is asked between tries and while the body runs).
    bool writeGivingWay(const std::function<void(SQLite::Database&)>& body, const std::function<bool()>& stop);

    /// Runs body(SQLite::Database&) in one read transaction that sees the last committed state.
    template <typename Body>
    auto read(Body&& body) -> std::invoke_result_t<Body&, SQLite::Database&>
    {
        if (isInMemory()) {
            const WriterLock lock(*this);
            return translatingErrors(
                [&] { return inTransaction(*m_writer, SQLite::TransactionBehavior::DEFERRED, body); });
        }
        return translatingErrors([&] {
            ReaderLease lease(*this);
            return inTransaction(lease.connection(), SQLite::TransactionBehavior::DEFERRED, body);
        });
    }

    /// Runs body(SQLite::Database&) on the writer outside any transaction, holding the writer
    /// for its whole duration. For schema migration, which manages its own transactions; it
    /// does not wait for held writes.
    template <typename Body>
    auto withWriterConnection(Body&& body) -> std::invoke_result_t<Body&, SQLite::Database&>
    {
        const WriterLock lock(*this);
        return translatingErrors([&]() -> decltype(auto) { return body(*m_writer); });
    }

    /// Keeps the writer's fixed statements prepared between uses from now on (see
    /// CachedStatement). For once the schema is in place: a statement kept across a change
    /// of its table's columns would read them by the old count.
    void keepWriterStatementsPrepared();

    /// From now on writes wait until releaseWrites() or refuseWrites(). Any thread.
    void holdWrites();
    /// Lets waiting and later writes run. Any thread.
    void releaseWrites();
    /// Waiting and later writes throw IncompatibleDatabaseError(reason), and no connection
    /// folds its log back into the file any more: the file stays as it was found. Any thread.
    void refuseWrites(const std::string& reason);
    /// The reason writes were refused; none while they are allowed or held.
    std::optional<std::string> refusal() const;
    /// Whether writes wait now (held, neither released nor refused yet). Any thread.
    bool writesHeld() const;
    /// Told, on the thread that let them go, each time held writes are released or refused,
    /// so that a caller that kept its writes back instead of waiting can make them now.
    void setWritesSettledHandler(std::function<void()> handler);

    /// Turns an SQLite error into DatabaseError; everything else passes.
    template <typename Function>
    static auto translatingErrors(Function&& function) -> std::invoke_result_t<Function&>
    {
        try {
            return function();
        } catch (const SQLite::Exception& error) {
            throw DatabaseError(error.what(), error.getErrorCode(), error.getExtendedErrorCode());
        }
    }

private:
    DatabasePool(std::optional<QString> path, Options options);

    template <typename Body>
    static auto inTransaction(SQLite::Database& connection, SQLite::TransactionBehavior behaviour, Body& body)
        -> std::invoke_result_t<Body&, SQLite::Database&>
    {
        using Result = std::invoke_result_t<Body&, SQLite::Database&>;
        SQLite::Transaction transaction(connection, behaviour);
        if constexpr (std::is_void_v<Result>) {
            body(connection);
            transaction.commit();
        } else {
            Result result = body(connection);
            transaction.commit();
            return result;
        }
    }

    class ReaderLease final {
    public:
        explicit ReaderLease(DatabasePool& pool) : m_pool(pool), m_connection(pool.acquireReader()) {}
        ~ReaderLease() { m_pool.releaseReader(std::move(m_connection)); }
        ReaderLease(const ReaderLease&) = delete;
        ReaderLease& operator=(const ReaderLease&) = delete;
        SQLite::Database& connection() { return *m_connection; }

    private:
        DatabasePool& m_pool;
        std::unique_ptr<SQLite::Database> m_connection;
    };

    void awaitWritePermission();

    /// Holds the writer, counted as waiting until it has it, so that a write giving way
    /// knows to stop.
    class WriterLock final {
    public:
        explicit WriterLock(DatabasePool& pool);
        ~WriterLock();
        WriterLock(const WriterLock&) = delete;
        WriterLock& operator=(const WriterLock&) = delete;

    private:
        DatabasePool& m_pool;
    };
    static int giveWayWhenAsked(void* pool);

    std::unique_ptr<SQLite::Database> acquireReader();
    void releaseReader(std::unique_ptr<SQLite::Database> connection);
    std::unique_ptr<SQLite::Database> openReader() const;

    const std::optional<QString> m_path;
    const Options m_options;

    std::mutex m_writerMutex;
    std::unique_ptr<SQLite::Database> m_writer;
    // Writes waiting for the writer; a write giving way runs only while there are none.
    std::mutex m_waitingMutex;
    std::condition_variable m_waitingChanged;
    std::atomic<int> m_waitingWrites{0};
    // The stop condition of the write giving way that runs now; writer thread only.
    const std::function<bool()>* m_givingWayStop = nullptr;
    // After the writer: its statements go before the connection closes.
    std::unique_ptr<StatementCache> m_writerStatements;

    enum class WriteGate { open, held, refused };
    mutable std::mutex m_gateMutex;
    std::condition_variable m_gateChanged;
    WriteGate m_gate = WriteGate::open;
    std::string m_refusal;
    std::function<void()> m_writesSettled;

    mutable std::mutex m_readerMutex;
    std::condition_variable m_readerReleased;
    std::vector<std::unique_ptr<SQLite::Database>> m_idleReaders;
    int m_openReaders = 0;
};

}  // namespace tessarine
