#include "core/storage/ClipboardItemTable.h"
#include "core/storage/DatabaseMigrator.h"
#include "core/storage/HistoryMigrations.h"
#include "core/storage/PinboardTable.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

std::set<std::string> strings(SQLite::Database& db, const char* sql)
{
    std::set<std::string> values;
    SQLite::Statement statement(db, sql);
    while (statement.executeStep())
        values.insert(statement.getColumn(0).getString());
    return values;
}

std::set<std::string> registeredIdentifiers()
{
    std::set<std::string> identifiers;
    for (const Migration& migration : HistoryMigrations::all())
        identifiers.insert(migration.identifier.toStdString());
    return identifiers;
}

class DatabaseSchemaTest : public StorageTest {
protected:
    template <typename Body>
    auto onFile(Body&& body)
    {
        SQLite::Database connection(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        return body(connection);
    }
};

TEST_F(DatabaseSchemaTest, NewFileRecordsEveryRegisteredMigrationOnce)
{
    const auto applied =
        onFile([](SQLite::Database& c) { return strings(c, "SELECT identifier FROM tessarine_migrations"); });
    EXPECT_EQ(applied, registeredIdentifiers());
    EXPECT_TRUE(applied.count("v1_initial_schema"));
    EXPECT_EQ(HistoryMigrations::all().front().identifier, u"v1_initial_schema"_s);
}

TEST_F(DatabaseSchemaTest, NewFileHoldsTheThreeSeedPinboardsAndNoItems)
{
    const QList<PinboardRecord> pinboards = db().fetchPinboards();
    QList<PinboardRecord> seeds;
    for (const PinboardRecord& p : pinboards) {
        if (p.id != PinboardRecord::credentialsPinboardID)
            seeds.append(p);
    }
    ASSERT_EQ(seeds.size(), 3);
    const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    const QString names[] = {u"常用片段"_s, u"代码收藏"_s, u"灵感与链接"_s};
    const QString colours[] = {u"#0A84FF"_s, u"#30D158"_s, u"#FF9F0A"_s};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seeds[i].name, names[i]);
        EXPECT_EQ(seeds[i].colorHex, colours[i]);
        EXPECT_EQ(seeds[i].sortOrder, i);
        EXPECT_TRUE(uuid.match(seeds[i].id).hasMatch()) << seeds[i].id.toStdString();
        EXPECT_TRUE(seeds[i].createdAt.isValid());
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), 0);
}

TEST_F(DatabaseSchemaTest, TablesHaveTheDeclaredColumnsTypesAndConstraints)
{
    struct Column {
        std::string name, type;
        bool notNull;
        std::string defaultValue;
        int primaryKey;
        auto operator<=>(const Column&) const = default;
    };
    const auto columnsOf = [](SQLite::Database& c, const char* table) {
        std::vector<Column> columns;
        SQLite::Statement info(c, std::string("PRAGMA table_info(") + table + ")");
        while (info.executeStep()) {
            columns.push_back({info.getColumn("name").getString(), info.getColumn("type").getString(),
                               info.getColumn("notnull").getInt() != 0,
                               info.getColumn("dflt_value").isNull() ? "" : info.getColumn("dflt_value").getString(),
                               info.getColumn("pk").getInt()});
        }
        return columns;
    };
    const std::vector<Column> pinboards = {
        {"id", "TEXT", false, "", 1},           {"name", "TEXT", true, "", 0},
        {"colorHex", "TEXT", true, "", 0},      {"sortOrder", "INTEGER", true, "0", 0},
        {"createdAt", "DATETIME", true, "", 0},
    };
    const std::vector<Column> items = {
        {"id", "TEXT", false, "", 1},
        {"checksum", "TEXT", true, "", 0},
        {"kind", "TEXT", true, "", 0},
        {"title", "TEXT", false, "", 0},
        {"textPreview", "TEXT", true, "", 0},
        {"ocrText", "TEXT", false, "", 0},
        {"urlString", "TEXT", false, "", 0},
        {"colorHex", "TEXT", false, "", 0},
        {"filePathsJSON", "TEXT", false, "", 0},
        {"imageWidth", "INTEGER", false, "", 0},
        {"imageHeight", "INTEGER", false, "", 0},
        {"characterCount", "INTEGER", true, "0", 0},
        {"lineCount", "INTEGER", true, "0", 0},
        {"byteCount", "INTEGER", true, "0", 0},
        {"sourceBundleID", "TEXT", false, "", 0},
        {"sourceAppName", "TEXT", false, "", 0},
        {"pinboardID", "TEXT", false, "", 0},
        {"isPinned", "BOOLEAN", true, "0", 0},
        {"inlinePayload", "BLOB", false, "", 0},
        {"externalBlobKey", "TEXT", false, "", 0},
        {"thumbnailPNG", "BLOB", false, "", 0},
        {"isSensitive", "BOOLEAN", true, "0", 0},
        {"createdAt", "DATETIME", true, "", 0},
        {"lastUsedAt", "DATETIME", true, "", 0},
        {"useCount", "INTEGER", true, "0", 0},
    };
    onFile([&](SQLite::Database& c) {
        EXPECT_EQ(columnsOf(c, "pinboards"), pinboards);
        EXPECT_EQ(columnsOf(c, "clipboard_items"), items);

        SQLite::Statement foreignKeys(c, "PRAGMA foreign_key_list(clipboard_items)");
        ASSERT_TRUE(foreignKeys.executeStep());
        EXPECT_EQ(foreignKeys.getColumn("table").getString(), "pinboards");
        EXPECT_EQ(foreignKeys.getColumn("from").getString(), "pinboardID");
        EXPECT_EQ(foreignKeys.getColumn("to").getString(), "id");
        EXPECT_EQ(foreignKeys.getColumn("on_delete").getString(), "SET NULL");
        EXPECT_EQ(foreignKeys.getColumn("on_update").getString(), "NO ACTION");
        EXPECT_FALSE(foreignKeys.executeStep());

        SQLite::Statement unique(
            c,
            "SELECT COUNT(*) FROM pragma_index_list('clipboard_items') l "
            "JOIN pragma_index_info(l.name) i WHERE l.\"unique\" = 1 AND l.origin = 'u' AND i.name = 'checksum'");
        unique.executeStep();
        EXPECT_EQ(unique.getColumn(0).getInt(), 1);
    });
}

TEST_F(DatabaseSchemaTest, IndexesFullTextTableAndTriggersExist)
{
    onFile([](SQLite::Database& c) {
        const auto indexColumn = [&](const char* index) {
            SQLite::Statement info(c, std::string("PRAGMA index_info(") + index + ")");
            EXPECT_TRUE(info.executeStep()) << index;
            std::string column = info.getColumn("name").getString();
            EXPECT_FALSE(info.executeStep()) << index;
            return column;
        };
        EXPECT_EQ(indexColumn("idx_items_last_used"), "lastUsedAt");
        EXPECT_EQ(indexColumn("idx_items_kind"), "kind");
        EXPECT_EQ(indexColumn("idx_items_pinboard"), "pinboardID");
        EXPECT_EQ(indexColumn("idx_items_source_app"), "sourceBundleID");
        EXPECT_EQ(strings(c, "SELECT name FROM sqlite_master WHERE type = 'trigger'"),
                  (std::set<std::string>{"clipboard_items_ad", "clipboard_items_ai", "clipboard_items_au",
                                         "clipboard_item_counts_ad", "clipboard_item_counts_ai",
                                         "clipboard_item_counts_au", "clipboard_items_pairs_ad",
                                         "clipboard_items_pairs_ai", "clipboard_items_pairs_au"}));
        SQLite::Statement fts(c, "SELECT sql FROM sqlite_master WHERE name = 'clipboard_items_fts'");
        ASSERT_TRUE(fts.executeStep());
        const std::string sql = fts.getColumn(0).getString();
        EXPECT_NE(sql.find("fts5"), std::string::npos);
        EXPECT_NE(sql.find("tokenize='trigram'"), std::string::npos);
    });
}

TEST_F(DatabaseSchemaTest, AccessIndexesCoverLastUseKindAndBlobKeys)
{
    onFile([](SQLite::Database& c) {
        const auto columns = [&](const char* index) {
            std::vector<std::string> names;
            SQLite::Statement info(c, std::string("PRAGMA index_info(") + index + ")");
            while (info.executeStep())
                names.push_back(info.getColumn("name").getString());
            return names;
        };
        const auto isPartial = [&](const char* index) {
            SQLite::Statement list(c, "SELECT partial FROM pragma_index_list('clipboard_items') WHERE name = ?");
            list.bind(1, index);
            return list.executeStep() && list.getColumn(0).getInt() == 1;
        };
        EXPECT_EQ(columns("idx_items_unpinned_last_used"), std::vector<std::string>{"lastUsedAt"});
        EXPECT_TRUE(isPartial("idx_items_unpinned_last_used"));
        EXPECT_EQ(columns("idx_items_pinned_last_used"), std::vector<std::string>{"lastUsedAt"});
        EXPECT_TRUE(isPartial("idx_items_pinned_last_used"));
        EXPECT_EQ(columns("idx_items_kind_last_used"), (std::vector<std::string>{"kind", "lastUsedAt"}));
        EXPECT_FALSE(isPartial("idx_items_kind_last_used"));
        EXPECT_EQ(columns("idx_items_blob_key"), std::vector<std::string>{"externalBlobKey"});
        EXPECT_TRUE(isPartial("idx_items_blob_key"));
    });
    EXPECT_EQ(registeredIdentifiers().count("v3_access_indexes"), 1u);
}

TEST_F(DatabaseSchemaTest, AFileWithoutTheAccessIndexesGetsThemOnOpening)
{
    capture(u"kept"_s);
    m_database.reset();
    onFile([](SQLite::Database& c) {
        for (const char* index : {"idx_items_unpinned_last_used", "idx_items_pinned_last_used",
                                  "idx_items_kind_last_used", "idx_items_blob_key"})
            c.exec(std::string("DROP INDEX ") + index);
        c.exec("DELETE FROM tessarine_migrations WHERE identifier = 'v3_access_indexes'");
    });
    openDatabase();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                     "('idx_items_unpinned_last_used', 'idx_items_pinned_last_used', "
                     "'idx_items_kind_last_used', 'idx_items_blob_key')"),
              4);
    EXPECT_EQ(db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 10).size(), 1);
}

// A file from before the index of ids with their last use gets it built from its rows, and a
// search sorted through it lists those rows by their last use, also one used after storing.
TEST_F(DatabaseSchemaTest, AFileWithoutTheIDLastUseIndexGetsItOnOpening)
{
    m_now = utc(2025, 5, 1);
    const QString older = capture(u"shelf older"_s).item.id;
    m_now = m_now.addSecs(1);
    const QString newer = capture(u"shelf newer"_s).item.id;
    m_database.reset();
    onFile([](SQLite::Database& c) {
        c.exec("DROP INDEX idx_items_id_last_used");
        c.exec("DELETE FROM tessarine_migrations WHERE identifier = 'v8_id_last_use_index'");
    });
    openDatabase();
    onFile([](SQLite::Database& c) {
        std::vector<std::string> names;
        SQLite::Statement info(c, "PRAGMA index_info(idx_items_id_last_used)");
        while (info.executeStep())
            names.push_back(info.getColumn("name").getString());
        EXPECT_EQ(names, (std::vector<std::string>{"id", "lastUsedAt"}));
        EXPECT_EQ(strings(c, "SELECT identifier FROM tessarine_migrations WHERE identifier = 'v8_id_last_use_index'"),
                  std::set<std::string>{"v8_id_last_use_index"});
    });
    const auto ids = [&] {
        QStringList list;
        for (const ClipboardItemRecord& record :
             db().searchItems(u"shelf"_s, std::nullopt, std::nullopt, false, std::nullopt, 10))
            list.append(record.id);
        return list;
    };
    EXPECT_EQ(ids(), (QStringList{newer, older}));
    m_now = m_now.addSecs(1);
    db().markItemUsed(older);
    EXPECT_EQ(ids(), (QStringList{older, newer}));
}

TEST_F(DatabaseSchemaTest, ReopeningRunsNoMigrationAndAddsNoSeeds)
{
    const QList<PinboardRecord> before = db().fetchPinboards();
    openDatabase();
    openDatabase();
    EXPECT_EQ(db().fetchPinboards(), before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tessarine_migrations"), qint64(registeredIdentifiers().size()));
}

// A migration this program does not know was written by a newer version, whose schema may
// need what this one lacks (a tokenizer, a trigger's function): writing would fail or do harm.
TEST_F(DatabaseSchemaTest, FileWithAMigrationOfANewerVersionIsRefusedUntouched)
{
    capture(u"kept"_s);
    m_database.reset();
    onFile([](SQLite::Database& c) { c.exec("INSERT INTO tessarine_migrations VALUES ('v99_from_the_future')"); });
    const QByteArray before = fileContent(databasePath());
    ASSERT_FALSE(before.isEmpty());

    try {
        openDatabase();
        ADD_FAILURE() << "the file was opened";
    } catch (const IncompatibleDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("newer version"), std::string::npos) << error.what();
    }
    EXPECT_EQ(fileContent(databasePath()), before);
    EXPECT_LE(fileContent(databasePath() + u"-wal"_s).size(), 0);
}

TEST_F(DatabaseSchemaTest, ConnectionsEnforceForeignKeysAndTheFileUsesWriteAheadLogging)
{
    db().dbWriter().withWriterConnection([](SQLite::Database& c) {
        EXPECT_EQ(c.execAndGet("PRAGMA foreign_keys").getInt(), 1);
        EXPECT_EQ(c.execAndGet("PRAGMA journal_mode").getString(), "wal");
        // FULL: a commit is on the disk before the copy it holds is shown.
        EXPECT_EQ(c.execAndGet("PRAGMA synchronous").getInt(), 2);
    });
    db().dbWriter().read([](SQLite::Database& c) { EXPECT_EQ(c.execAndGet("PRAGMA foreign_keys").getInt(), 1); });
    EXPECT_TRUE(QFileInfo::exists(databasePath() + u"-wal"_s));
    EXPECT_TRUE(QFileInfo::exists(databasePath() + u"-shm"_s));
}

TEST_F(DatabaseSchemaTest, DataFolderIsCreatedWithMode0700)
{
    m_database.reset();
    const QString nested = m_temporary.path() + u"/a/b/tessarine.sqlite"_s;
    ClipboardDatabase database(nested, blobs());
    EXPECT_EQ(posixMode(m_temporary.path() + u"/a"_s), 0700);
    EXPECT_EQ(posixMode(m_temporary.path() + u"/a/b"_s), 0700);
    EXPECT_TRUE(QFileInfo::exists(nested));
}

TEST_F(DatabaseSchemaTest, FolderThatCannotBeCreatedFailsConstruction)
{
    const QString blocker = m_temporary.path() + u"/blocker"_s;
    writeFile(blocker, "x");
    EXPECT_THROW(ClipboardDatabase(blocker + u"/tessarine.sqlite"_s, blobs()), FileSystemError);
}

TEST_F(DatabaseSchemaTest, DuplicateChecksumFailsWithAUniquenessError)
{
    const ClipboardItemRecord first = textRecord(u"same"_s, m_now);
    ClipboardItemRecord second = textRecord(u"other"_s, m_now);
    second.checksum = first.checksum;
    db().dbWriter().write([&](SQLite::Database& c) { ClipboardItemTable::insert(c, first); });
    try {
        db().dbWriter().write([&](SQLite::Database& c) { ClipboardItemTable::insert(c, second); });
        FAIL() << "the second insert succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.extendedCode(), SQLITE_CONSTRAINT_UNIQUE);
    }
}

TEST_F(DatabaseSchemaTest, DeletingAPinboardClearsItsItemsPinboardAndKeepsTheirPin)
{
    const QString pinboard = db().fetchPinboards().first().id;
    ClipboardItemRecord pinned = textRecord(u"pinned"_s, m_now);
    pinned.pinboardID = pinboard;
    pinned.isPinned = true;
    ClipboardItemRecord filed = textRecord(u"filed"_s, m_now);
    filed.pinboardID = pinboard;
    db().dbWriter().write([&](SQLite::Database& c) {
        ClipboardItemTable::insert(c, pinned);
        ClipboardItemTable::insert(c, filed);
    });
    db().deletePinboard(pinboard);
    EXPECT_EQ(item(pinned.id)->pinboardID, std::nullopt);
    EXPECT_TRUE(item(pinned.id)->isPinned);
    EXPECT_EQ(item(filed.id)->pinboardID, std::nullopt);
    EXPECT_FALSE(item(filed.id)->isPinned);
}

TEST_F(DatabaseSchemaTest, FullTextIndexFollowsInsertUpdateAndDelete)
{
    const auto found = [&](const char* word) {
        return scalar("SELECT COUNT(*) FROM clipboard_items_fts WHERE clipboard_items_fts MATCH ?",
                      QString::fromUtf8(word));
    };
    const UpsertResult stored = capture(u"plain preview words"_s);
    EXPECT_EQ(found("\"preview\""), 1);
    EXPECT_EQ(found("\"headline\""), 0);
    db().renameItem(stored.item.id, u"my headline"_s);
    EXPECT_EQ(found("\"headline\""), 1);
    EXPECT_EQ(found("\"preview\""), 1);
    db().deleteItem(stored.item.id);
    EXPECT_EQ(found("\"headline\""), 0);
    EXPECT_EQ(found("\"preview\""), 0);
}

TEST_F(DatabaseSchemaTest, DatesAreStoredAsFixedWidthUtcText)
{
    m_now = utc(2025, 12, 31, 23, 59, 59, 999);
    const UpsertResult stored = capture(u"dated"_s);
    EXPECT_EQ(text("SELECT lastUsedAt FROM clipboard_items WHERE id = ?", stored.item.id),
              u"2025-12-31 23:59:59.999"_s);
    EXPECT_EQ(text("SELECT typeof(isPinned) FROM clipboard_items WHERE id = ?", stored.item.id), u"integer"_s);
    EXPECT_EQ(text("SELECT kind FROM clipboard_items WHERE id = ?", stored.item.id), u"text"_s);
}

TEST_F(DatabaseSchemaTest, InMemoryStoreWorksWithoutTouchingTheDisk)
{
    const QStringList before = QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ClipboardDatabase memory(std::nullopt, blobs());
    EXPECT_EQ(memory.databaseFileURL(), std::nullopt);
    EXPECT_TRUE(memory.dbWriter().isInMemory());
    memory.upsertCapturedPackage(package(textRecord(u"in memory"_s, m_now)));
    EXPECT_EQ(memory.searchItems(u"memory"_s, std::nullopt, std::nullopt, false, std::nullopt, 10).size(), 1);
    EXPECT_EQ(memory.fetchStorageStats().sqliteFileBytes, 0);
    EXPECT_EQ(memory.fetchStorageStats().totalItems, 1);
    memory.dbWriter().read([](SQLite::Database& c) { EXPECT_EQ(c.execAndGet("PRAGMA foreign_keys").getInt(), 1); });
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST_F(DatabaseSchemaTest, RowWithAnUpperCaseKindCannotBeRead)
{
    const UpsertResult stored = capture(u"shouting"_s);
    db().dbWriter().write([&](SQLite::Database& c) {
        SQLite::Statement update(c, "UPDATE clipboard_items SET kind = 'TEXT' WHERE id = ?");
        update.bind(1, stored.item.id.toStdString());
        update.exec();
    });
    // A list leaves the row out; an operation on the row itself fails.
    EXPECT_TRUE(db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 10).isEmpty());
    EXPECT_THROW(db().togglePin(stored.item.id), DecodingError);
}

TEST_F(DatabaseSchemaTest, RowWithoutARequiredColumnCannotBeRead)
{
    capture(u"partial"_s);
    EXPECT_THROW(db().dbWriter().read([](SQLite::Database& c) {
        SQLite::Statement statement(c, "SELECT id, checksum, kind FROM clipboard_items");
        return ClipboardItemTable::fetchAll(statement);
    }),
                 DecodingError);
}

// --- Files that are not ours ------------------------------------------------------------------

class ForeignFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temporary.isValid());
        m_blobs = std::make_unique<BlobStore>(m_temporary.path() + u"/Blobs"_s);
    }
    QString path() const { return m_temporary.path() + u"/tessarine.sqlite"_s; }

    QTemporaryDir m_temporary;
    std::unique_ptr<BlobStore> m_blobs;
};

TEST_F(ForeignFileTest, FileThatIsNoDatabaseIsRefusedAndLeftUntouched)
{
    QByteArray garbage;
    for (int i = 0; i < 8192; ++i)
        garbage.append(char((i * 7919) % 251));
    writeFile(path(), garbage);
    EXPECT_THROW(ClipboardDatabase(path(), *m_blobs), IncompatibleDatabaseError);
    EXPECT_EQ(fileContent(path()), garbage);
    EXPECT_FALSE(QFileInfo::exists(path() + u"-wal"_s));
}

TEST_F(ForeignFileTest, DatabaseOfAnotherProgramIsRefusedAndLeftUntouched)
{
    {
        SQLite::Database other(path().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec(
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('keep me')");
    }
    const QByteArray before = fileContent(path());
    EXPECT_THROW(ClipboardDatabase(path(), *m_blobs), IncompatibleDatabaseError);
    EXPECT_EQ(fileContent(path()), before);
    SQLite::Database other(path().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(other.execAndGet("PRAGMA journal_mode").getString(), "delete");
    EXPECT_FALSE(other.tableExists("tessarine_migrations"));
}

TEST_F(ForeignFileTest, RecordedSchemaWithoutItsTablesIsRefused)
{
    {
        SQLite::Database other(path().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE tessarine_migrations (identifier TEXT NOT NULL PRIMARY KEY);"
                   "INSERT INTO tessarine_migrations VALUES ('v1_initial_schema')");
    }
    const QByteArray before = fileContent(path());
    EXPECT_THROW(ClipboardDatabase(path(), *m_blobs), IncompatibleDatabaseError);
    EXPECT_EQ(fileContent(path()), before);
}

TEST_F(ForeignFileTest, EmptyFileBecomesANewHistory)
{
    writeFile(path(), QByteArray());
    ClipboardDatabase database(path(), *m_blobs);
    EXPECT_EQ(database.fetchPinboards().size(), 3 + int(registeredIdentifiers().count("v2_credentials_pinboard")));
}

// --- The migrator -----------------------------------------------------------------------------

class MigratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temporary.isValid());
        DatabasePool::Options options;
        options.prepareConnection = [](SQLite::Database& c) { c.exec("PRAGMA foreign_keys = ON"); };
        m_pool = DatabasePool::openFile(m_temporary.path() + u"/m.sqlite"_s, options);
    }

    void migrate(std::vector<Migration> migrations)
    {
        const DatabaseMigrator migrator(std::move(migrations));
        m_pool->withWriterConnection([&](SQLite::Database& c) { migrator.migrate(c); });
    }

    std::vector<QString> applied()
    {
        auto ids = m_pool->read([](SQLite::Database& c) { return DatabaseMigrator::appliedIdentifiers(c); });
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    bool tableExists(const char* name)
    {
        return m_pool->read([&](SQLite::Database& c) { return c.tableExists(name); });
    }

    static Migration createTable(const char* identifier, const char* table, std::vector<std::string>* log = nullptr)
    {
        return {QString::fromUtf8(identifier), [=](SQLite::Database& c) {
                    if (log)
                        log->push_back(identifier);
                    c.exec(std::string("CREATE TABLE ") + table + " (id INTEGER PRIMARY KEY, parent INTEGER REFERENCES "
                           + table + "(id))");
                }};
    }

    QTemporaryDir m_temporary;
    std::unique_ptr<DatabasePool> m_pool;
};

TEST_F(MigratorTest, MigrationsRunOnceInRegistrationOrder)
{
    std::vector<std::string> log;
    const std::vector<Migration> migrations = {createTable("b_first", "one", &log),
                                               createTable("a_second", "two", &log)};
    migrate(migrations);
    migrate(migrations);
    EXPECT_EQ(log, (std::vector<std::string>{"b_first", "a_second"}));
    EXPECT_EQ(applied(), (std::vector<QString>{u"a_second"_s, u"b_first"_s}));
}

TEST_F(MigratorTest, MigrationAddedLaterRunsAloneOnTheNextOpening)
{
    std::vector<std::string> log;
    migrate({createTable("m1", "one", &log)});
    migrate({createTable("m1", "one", &log), createTable("m2", "two", &log)});
    EXPECT_EQ(log, (std::vector<std::string>{"m1", "m2"}));
}

TEST_F(MigratorTest, ThrowingMigrationIsRolledBackWithItsRecordAndStopsTheRest)
{
    std::vector<std::string> log;
    const std::vector<Migration> migrations = {
        createTable("m1", "one", &log),
        {u"m2"_s,
         [](SQLite::Database& c) {
             c.exec("CREATE TABLE two (id INTEGER)");
             throw StorageError("deliberate");
         }},
        createTable("m3", "three", &log),
    };
    EXPECT_THROW(migrate(migrations), StorageError);
    EXPECT_EQ(applied(), std::vector<QString>{u"m1"_s});
    EXPECT_TRUE(tableExists("one"));
    EXPECT_FALSE(tableExists("two"));
    EXPECT_FALSE(tableExists("three"));
    EXPECT_EQ(log, std::vector<std::string>{"m1"});
    m_pool->withWriterConnection(
        [](SQLite::Database& c) { EXPECT_EQ(c.execAndGet("PRAGMA foreign_keys").getInt(), 1); });
}

TEST_F(MigratorTest, FailingStatementSurfacesAsADatabaseError)
{
    EXPECT_THROW(migrate({{u"broken"_s, [](SQLite::Database& c) { c.exec("CREATE TABLE (nonsense"); }}}),
                 DatabaseError);
    EXPECT_TRUE(applied().empty());
}

TEST_F(MigratorTest, ForeignKeysAreCheckedOnlyAtTheEndOfAMigration)
{
    migrate({createTable("tree", "tree")});
    migrate({{u"reparent"_s, [](SQLite::Database& c) {
                  c.exec("INSERT INTO tree (id, parent) VALUES (1, 2)");
                  c.exec("INSERT INTO tree (id, parent) VALUES (2, NULL)");
              }}});
    EXPECT_EQ(applied(), (std::vector<QString>{u"reparent"_s, u"tree"_s}));
}

TEST_F(MigratorTest, ForeignKeyViolationLeftBehindFailsTheMigration)
{
    migrate({createTable("tree", "tree")});
    EXPECT_THROW(
        migrate({{u"dangling"_s, [](SQLite::Database& c) { c.exec("INSERT INTO tree (id, parent) VALUES (1, 42)"); }}}),
        MigrationError);
    EXPECT_EQ(applied(), std::vector<QString>{u"tree"_s});
    EXPECT_EQ(m_pool->read([](SQLite::Database& c) { return c.execAndGet("SELECT COUNT(*) FROM tree").getInt(); }), 0);
}

}  // namespace
