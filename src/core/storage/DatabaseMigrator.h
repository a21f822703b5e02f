#pragma once

#include <QString>

#include <SQLiteCpp/Database.h>

#include <functional>
#include <vector>

namespace tessarine {

/// One named schema step. Its identifier is recorded once it has run and must never change.
struct Migration {
    QString identifier;
    std::function<void(SQLite::Database&)> body;
};

/// Runs named migrations in order, each once per database file, recording them in a
/// bookkeeping table of its own.
class DatabaseMigrator final {
public:
    explicit DatabaseMigrator(std::vector<Migration> migrations);

    const std::vector<Migration>& migrations() const { return m_migrations; }

    /// Refuses a file that is not an SQLite database, fails SQLite's quick structure check or
    /// holds a schema this program did not create, with IncompatibleDatabaseError. Reads only;
    /// call it before writing anything.
    static void checkOwnership(SQLite::Database& db);

    /// Runs every migration not yet recorded, in registration order. Each runs in its own
    /// IMMEDIATE transaction with foreign-key enforcement off and a foreign-key check before
    /// commit; one that throws is rolled back (with its record) and stops the rest.
    void migrate(SQLite::Database& db) const;

    /// Identifiers recorded in the bookkeeping table, in no particular order.
    static std::vector<QString> appliedIdentifiers(SQLite::Database& db);

private:
    std::vector<Migration> m_migrations;
};

} // namespace tessarine
