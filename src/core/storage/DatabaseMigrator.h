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

    /// What a look at a file found before anything was written to it.
    struct Inspection {
        /// The file holds no schema yet.
        bool isNew = false;
        /// Some registered migration has not run on it.
        bool needsMigration = false;
    };

    /// Refuses with IncompatibleDatabaseError a file that is not an SQLite database, whose
    /// header or schema is damaged, that is shorter than its header says, that holds a schema
    /// this program did not create, or that records a migration this program does not know:
    /// a newer version wrote it, and its schema may need what this one lacks. Reads the header
    /// and the schema only, not the whole file; call it before writing anything.
    Inspection inspect(SQLite::Database& db) const;

    /// SQLite's quick check of the whole file, which reads every page; IncompatibleDatabaseError
    /// when it finds damage. `shouldStop`, asked now and then, ends the check early with
    /// DatabaseError (interrupted).
    static void checkWholeFile(SQLite::Database& db, const std::function<bool()>& shouldStop = {});

    /// Whether the identifier names a registered migration.
    bool isRegistered(const QString& identifier) const;

    /// Runs every migration not yet recorded, in registration order. Each runs in its own
    /// IMMEDIATE transaction with foreign-key enforcement off and a foreign-key check before
    /// commit; one that throws is rolled back (with its record) and stops the rest.
    void migrate(SQLite::Database& db) const;

    /// Identifiers recorded in the bookkeeping table, in no particular order.
    static std::vector<QString> appliedIdentifiers(SQLite::Database& db);

private:
    std::vector<Migration> m_migrations;
};

}  // namespace tessarine
