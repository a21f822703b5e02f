#include "core/storage/CachedStatement.h"

#include <sqlite3.h>

#include <mutex>

namespace tessarine {

namespace {

// The caches by connection handle. A handle is only in here while its connection is open,
// so a later connection at the same address never finds an old cache.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<sqlite3*, StatementCache*>& registry()
{
    static std::unordered_map<sqlite3*, StatementCache*> caches;
    return caches;
}

}  // namespace

StatementCache::StatementCache(SQLite::Database& db) : m_handle(db.getHandle())
{
    std::lock_guard lock(registryMutex());
    registry()[m_handle] = this;
}

StatementCache::~StatementCache()
{
    std::lock_guard lock(registryMutex());
    registry().erase(m_handle);
}

int StatementCache::idleCount() const
{
    int count = 0;
    for (const auto& [sql, statements] : m_idle)
        count += int(statements.size());
    return count;
}

StatementCache* StatementCache::of(SQLite::Database& db)
{
    std::lock_guard lock(registryMutex());
    const auto found = registry().find(db.getHandle());
    return found == registry().end() ? nullptr : found->second;
}

std::unique_ptr<SQLite::Statement> StatementCache::take(SQLite::Database& db, std::string_view sql)
{
    if (const auto found = m_idle.find(std::string(sql)); found != m_idle.end() && !found->second.empty()) {
        std::unique_ptr<SQLite::Statement> statement = std::move(found->second.back());
        found->second.pop_back();
        return statement;
    }
    return std::make_unique<SQLite::Statement>(db, sql.data());
}

void StatementCache::giveBack(std::unique_ptr<SQLite::Statement> statement)
{
    // A failed step leaves its error in the reset's result; the statement itself is sound.
    statement->tryReset();
    try {
        statement->clearBindings();
    } catch (const SQLite::Exception&) {
        return;
    }
    std::vector<std::unique_ptr<SQLite::Statement>>& idle = m_idle[statement->getQuery()];
    idle.push_back(std::move(statement));
}

CachedStatement::CachedStatement(SQLite::Database& db, const char* sql)
    : m_cache(StatementCache::of(db)),
      m_statement(m_cache ? m_cache->take(db, sql) : std::make_unique<SQLite::Statement>(db, sql))
{}

CachedStatement::~CachedStatement()
{
    if (m_cache)
        m_cache->giveBack(std::move(m_statement));
}

}  // namespace tessarine
