#include "core/storage/DatabaseMigrator.h"

#include "core/storage/SqlValues.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageSql.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QSet>

#include <sqlite3.h>

namespace tessarine {

namespace {

// Foreign keys cannot be switched inside a transaction, so the switch brackets it; enforcement
// comes back on however the migration ends.
class ForeignKeysOff final {
public:
    explicit ForeignKeysOff(SQLite::Database& db) : m_db(db) { m_db.exec("PRAGMA foreign_keys = OFF"); }
    ~ForeignKeysOff()
    {
        try {
            m_db.exec("PRAGMA foreign_keys = ON");
        } catch (...) {
        }
    }
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    SQLite::Database& m_db;
};

QSet<QString> schemaObjectNames(SQLite::Database& db)
{
    QSet<QString> names;
    try {
        SQLite::Statement statement(db, "SELECT name FROM sqlite_master");
        while (statement.executeStep())
            names.insert(SqlValues::text(statement.getColumn(0), "name"));
    } catch (const SQLite::Exception& error) {
        const int code = error.getErrorCode();
        if (code == SQLITE_NOTADB)
            throw IncompatibleDatabaseError("The history file is not an SQLite database");
        if (code == SQLITE_CORRUPT)
            throw IncompatibleDatabaseError("The history file is damaged");
        throw;
    }
    return names;
}

// A file damaged past its first page opens fine and then fails nearly every write; a quick
// check of its structure refuses it up front, without writing anything.
void checkIntegrity(SQLite::Database& db)
{
    try {
        SQLite::Statement check(db, "PRAGMA quick_check(1)");
        if (check.executeStep() && check.getColumn(0).getString() != "ok")
            throw IncompatibleDatabaseError("The history file is damaged");
    } catch (const SQLite::Exception& error) {
        const int code = error.getErrorCode();
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            throw IncompatibleDatabaseError("The history file is damaged");
        throw;
    }
}

} // namespace

DatabaseMigrator::DatabaseMigrator(std::vector<Migration> migrations)
    : m_migrations(std::move(migrations))
{
}

void DatabaseMigrator::checkOwnership(SQLite::Database& db)
{
    const QSet<QString> names = schemaObjectNames(db);
    if (names.isEmpty())
        return;
    checkIntegrity(db);
    if (!names.contains(QLatin1StringView(StorageSql::migrationsTable)))
        throw IncompatibleDatabaseError("The history file holds a database of another program");
    const std::vector<QString> applied = appliedIdentifiers(db);
    const bool hasInitialSchema =
        std::find(applied.begin(), applied.end(), QStringLiteral("v1_initial_schema")) != applied.end();
    if (hasInitialSchema) {
        for (const char* table : {"pinboards", "clipboard_items", "clipboard_items_fts"}) {
            if (!names.contains(QLatin1StringView(table)))
                throw IncompatibleDatabaseError("The history file lacks the table " + std::string(table));
        }
    }
}

std::vector<QString> DatabaseMigrator::appliedIdentifiers(SQLite::Database& db)
{
    std::vector<QString> identifiers;
    SQLite::Statement statement(db, StorageSql::selectAppliedMigrations);
    while (statement.executeStep())
        identifiers.push_back(SqlValues::text(statement.getColumn(0), "identifier"));
    return identifiers;
}

void DatabaseMigrator::migrate(SQLite::Database& db) const
{
    db.exec(StorageSql::createMigrationsTable);
    const std::vector<QString> appliedList = appliedIdentifiers(db);
    const QSet<QString> applied(appliedList.begin(), appliedList.end());

    for (const Migration& migration : m_migrations) {
        if (applied.contains(migration.identifier))
            continue;
        ForeignKeysOff foreignKeysOff(db);
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        migration.body(db);
        SQLite::Statement record(db, StorageSql::insertAppliedMigration);
        SqlValues::bind(record, 1, migration.identifier);
        record.exec();
        SQLite::Statement check(db, "PRAGMA foreign_key_check");
        if (check.executeStep()) {
            throw MigrationError("The migration " + migration.identifier.toStdString()
                                 + " left rows that violate a foreign key");
        }
        transaction.commit();
    }
}

} // namespace tessarine
