#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace tessarine {

/// Statements of one connection kept prepared between uses, so that the statements run on
/// every capture (and the triggers compiled into them) are not compiled again each time.
/// Its owner creates it once the connection is set up and destroys it before closing the
/// connection, which cannot close while a statement is left. Only the thread that holds the
/// connection uses it.
class StatementCache final {
public:
    explicit StatementCache(SQLite::Database& db);
    ~StatementCache();

    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    /// Statements prepared and waiting for their next use.
    int idleCount() const;

private:
    friend class CachedStatement;
    static StatementCache* of(SQLite::Database& db);
    std::unique_ptr<SQLite::Statement> take(SQLite::Database& db, std::string_view sql);
    void giveBack(std::unique_ptr<SQLite::Statement> statement);

    sqlite3* m_handle;
    std::unordered_map<std::string, std::vector<std::unique_ptr<SQLite::Statement>>> m_idle;
};

/// A statement of fixed SQL: taken from the connection's cache when it has one (prepared
/// afresh otherwise, or when the same SQL is in use already), and given back reset and with
/// its parameters cleared when it goes out of scope.
class CachedStatement final {
public:
    CachedStatement(SQLite::Database& db, const char* sql);
    ~CachedStatement();

    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;

    SQLite::Statement& operator*() const { return *m_statement; }
    SQLite::Statement* operator->() const { return m_statement.get(); }

private:
    StatementCache* m_cache;
    std::unique_ptr<SQLite::Statement> m_statement;
};

}  // namespace tessarine
