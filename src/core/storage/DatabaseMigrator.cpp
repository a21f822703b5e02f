#include "core/storage/DatabaseMigrator.h"

#include "core/storage/SqlValues.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageSql.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QFile>
#include <QSet>

#include <algorithm>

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

// The main file holds at least the pages its header counts once no log is left beside it; a
// shorter one was cut off, by a full disk or an interrupted copy.
void checkLength(SQLite::Database& db)
{
    const std::string path = db.getFilename();
    if (path.empty())
        return;
    QFile log(QFile::decodeName(QByteArray::fromStdString(path + "-wal")));
    if (log.exists() && log.size() > 0)
        return;
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return;
    const auto bigEndian = [&header](int offset, int bytes) {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(header[offset + i]);
        return value;
    };
    const quint64 pageSize = bigEndian(16, 2) == 1 ? 65536 : bigEndian(16, 2);
    const quint64 pageCount = bigEndian(28, 4);
    // The count is valid only when the header says so (its change counter matches).
    if (bigEndian(24, 4) != bigEndian(92, 4) || pageCount == 0)
        return;
    if (quint64(file.size()) < pageCount * pageSize)
        throw IncompatibleDatabaseError("The history file is damaged: it is shorter than its header says");
}

int progressStep(void* stop)
{
    const auto& shouldStop = *static_cast<const std::function<bool()>*>(stop);
    return shouldStop() ? 1 : 0;
}

}  // namespace

void DatabaseMigrator::checkWholeFile(SQLite::Database& db, const std::function<bool()>& shouldStop)
{
    if (shouldStop)
        sqlite3_progress_handler(db.getHandle(), 10000, &progressStep, const_cast<std::function<bool()>*>(&shouldStop));
    struct HandlerReset {
        sqlite3* handle;
        ~HandlerReset() { sqlite3_progress_handler(handle, 0, nullptr, nullptr); }
    } reset{db.getHandle()};
    try {
        SQLite::Statement check(db, "PRAGMA quick_check(1)");
        if (check.executeStep() && check.getColumn(0).getString() != "ok")
            throw IncompatibleDatabaseError("The history file is damaged");
    } catch (const SQLite::Exception& error) {
        const int code = error.getErrorCode();
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            throw IncompatibleDatabaseError("The history file is damaged");
        throw DatabaseError(error.what(), code, error.getExtendedErrorCode());
    }
}

DatabaseMigrator::DatabaseMigrator(std::vector<Migration> migrations) : m_migrations(std::move(migrations)) {}

DatabaseMigrator::Inspection DatabaseMigrator::inspect(SQLite::Database& db) const
{
    const QSet<QString> names = schemaObjectNames(db);
    if (names.isEmpty())
        return Inspection{.isNew = true, .needsMigration = true};
    checkLength(db);
    if (!names.contains(QLatin1StringView(StorageSql::migrationsTable)))
        throw IncompatibleDatabaseError("The history file holds a database of another program");
    const std::vector<QString> appliedList = appliedIdentifiers(db);
    const QSet<QString> applied(appliedList.begin(), appliedList.end());
    for (const QString& identifier : appliedList) {
        if (!isRegistered(identifier))
            throw IncompatibleDatabaseError("The history file was written by a newer version of Tessarine");
    }
    if (applied.contains(QStringLiteral("v1_initial_schema"))) {
        for (const char* table : {"pinboards", "clipboard_items", "clipboard_items_fts"}) {
            if (!names.contains(QLatin1StringView(table)))
                throw IncompatibleDatabaseError("The history file lacks the table " + std::string(table));
        }
    }
    const bool needsMigration = std::any_of(m_migrations.begin(), m_migrations.end(),
                                            [&](const Migration& m) { return !applied.contains(m.identifier); });
    return Inspection{.isNew = false, .needsMigration = needsMigration};
}

bool DatabaseMigrator::isRegistered(const QString& identifier) const
{
    return std::any_of(m_migrations.begin(), m_migrations.end(),
                       [&](const Migration& m) { return m.identifier == identifier; });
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

}  // namespace tessarine
