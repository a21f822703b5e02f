#include "core/storage/CredentialsPinboardMigration.h"

#include "core/models/ClipboardModels.h"
#include "core/storage/BlobStore.h"
#include "core/storage/CharacterPairs.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/ClipboardItemTable.h"
#include "core/storage/DatabaseMigrator.h"
#include "core/storage/HistoryMigrations.h"
#include "core/storage/PinboardTable.h"
#include "core/storage/StorageError.h"
#include "support/RecordPrinters.h"
#include "support/PrintTo.h"

#include <QTemporaryDir>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

const QString kCredentialsID = u"builtin-credentials"_s;

ClipboardItemRecord item(ClipboardItemKind kind, const QString& preview, std::optional<QString> source = std::nullopt)
{
    const QDateTime captured = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    return ClipboardItemRecord{
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
        .checksum = QUuid::createUuid().toString(QUuid::Id128),
        .kind = kind,
        .title = u"a title"_s,
        .textPreview = preview,
        .characterCount = preview.size(),
        .lineCount = 1,
        .byteCount = preview.toUtf8().size(),
        .sourceBundleID = std::move(source),
        .sourceAppName = u"Some App"_s,
        .inlinePayload = QByteArray("payload"),
        .createdAt = captured,
        .lastUsedAt = captured.addSecs(60),
        .useCount = 3,
    };
}

// A history file as the previous version of the program left it: only the first
// schema step applied, with items stored in it.
class CredentialsPinboardMigrationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString databasePath() const { return m_folder.filePath(u"tessarine.sqlite"_s); }

    void createFirstVersion(const QList<ClipboardItemRecord>& items, const QList<PinboardRecord>& pinboards = {})
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        DatabaseMigrator({HistoryMigrations::all().front()}).migrate(db);
        ASSERT_EQ(DatabaseMigrator::appliedIdentifiers(db), std::vector<QString>{u"v1_initial_schema"_s});
        for (const PinboardRecord& pinboard : pinboards)
            PinboardTable::insert(db, pinboard);
        for (const ClipboardItemRecord& record : items)
            ClipboardItemTable::insert(db, record);
    }

    // Opens the store the way the program does; that runs every pending migration.
    void openStore()
    {
        BlobStore blobs(m_folder.filePath(u"Blobs"_s));
        ClipboardDatabase database(databasePath(), blobs);
    }

    ClipboardItemRecord storedItem(const QString& id)
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
        const auto record = ClipboardItemTable::fetchByID(db, id);
        EXPECT_TRUE(record.has_value());
        return record.value_or(ClipboardItemRecord{});
    }

    QList<ClipboardItemRecord> allItems()
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement select(db, "SELECT * FROM clipboard_items ORDER BY id");
        return ClipboardItemTable::fetchAll(select);
    }

    QList<PinboardRecord> pinboards()
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
        return PinboardTable::fetchAllInOrder(db);
    }

    std::vector<QString> appliedMigrations()
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
        return DatabaseMigrator::appliedIdentifiers(db);
    }

    static ClipboardItemRecord filed(ClipboardItemRecord record, const QString& pinboardID)
    {
        record.pinboardID = pinboardID;
        record.isPinned = true;
        record.isSensitive = true;
        return record;
    }

    QTemporaryDir m_folder;
};

TEST_F(CredentialsPinboardMigrationTest, NewDatabaseHoldsFourPinboardsWithCredentialsFirst)
{
    openStore();

    const QList<PinboardRecord> boards = pinboards();
    ASSERT_EQ(boards.size(), 4);
    EXPECT_EQ(boards[0].id, kCredentialsID);
    EXPECT_EQ(boards[0].name, u"账号密码"_s);
    EXPECT_EQ(boards[0].colorHex, u"#FF375F"_s);
    EXPECT_EQ(boards[0].sortOrder, -1);
    EXPECT_TRUE(boards[0].createdAt.isValid());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(boards[i].sortOrder, i - 1);
    const std::vector<QString> applied = appliedMigrations();
    EXPECT_EQ(QSet<QString>(applied.begin(), applied.end()),
              (QSet<QString>{u"v1_initial_schema"_s, u"v2_credentials_pinboard"_s, u"v3_access_indexes"_s,
                             u"v4_item_counts"_s, u"v5_character_pairs"_s, u"v6_full_text_on_text_changes"_s,
                             u"v7_index_stamp"_s, u"v8_id_last_use_index"_s}));
}

TEST_F(CredentialsPinboardMigrationTest, IsRegisteredRightAfterTheInitialSchema)
{
    const std::vector<Migration> all = HistoryMigrations::all();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].identifier, u"v1_initial_schema"_s);
    EXPECT_EQ(all[1].identifier, u"v2_credentials_pinboard"_s);
    EXPECT_EQ(QString(CredentialsPinboardMigration::identifier), all[1].identifier);
}

TEST_F(CredentialsPinboardMigrationTest, FilesALabelledPasswordAndChangesNothingElse)
{
    const ClipboardItemRecord password = item(ClipboardItemKind::text, u"邮箱密码：Hunter2024"_s);
    createFirstVersion({password});

    openStore();

    EXPECT_EQ(storedItem(password.id), filed(password, kCredentialsID));
}

struct FilingCase {
    const char* name;
    ClipboardItemRecord record;
    bool filed;
    friend void PrintTo(const FilingCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

ClipboardItemRecord pinned(ClipboardItemRecord record)
{
    record.isPinned = true;
    return record;
}

const FilingCase kFiling[] = {
    {"TextWithLabelledPassword", item(ClipboardItemKind::text, u"password: hunter22"_s), true},
    {"CodeWithApiKey", item(ClipboardItemKind::code, u"api_key=abc123"_s), true},
    {"LinkWithUserAndPassword", item(ClipboardItemKind::link, u"https://alice:s3cret@example.com"_s), true},
    {"PinnedItemWithoutPinboard", pinned(item(ClipboardItemKind::text, u"alice@example.com:hunter22"_s)), true},
    {"TextFromAPasswordManager", item(ClipboardItemKind::text, u"just words"_s, u"com.bitwarden.desktop"_s), true},
    {"ImageFromAPasswordManager", item(ClipboardItemKind::image, u"Image 64×64"_s, u"com.bitwarden.desktop"_s), false},
    {"FileWithCredentialName", item(ClipboardItemKind::file, u"password: hunter22"_s), false},
    {"ColourItem", item(ClipboardItemKind::color, u"#A1b2C3d4"_s), false},
    {"OtherItem", item(ClipboardItemKind::other, u"password: hunter22"_s), false},
    {"OrdinaryText", item(ClipboardItemKind::text, u"Meeting moved to 3 pm"_s), false},
    {"EmptyPreviewFromAPasswordManager", item(ClipboardItemKind::text, u""_s, u"com.apple.Passwords"_s), false},
    {"WebAddressWithoutPassword", item(ClipboardItemKind::link, u"https://example.com/login"_s), false},
};

class CredentialsPinboardFiling : public CredentialsPinboardMigrationTest,
                                  public ::testing::WithParamInterface<FilingCase> {};

TEST_P(CredentialsPinboardFiling, FilesOnlyTextCodeAndLinksTheDetectorAccepts)
{
    const ClipboardItemRecord record = GetParam().record;
    createFirstVersion({record});

    openStore();

    EXPECT_EQ(storedItem(record.id), GetParam().filed ? filed(record, kCredentialsID) : record);
}

INSTANTIATE_TEST_SUITE_P(Table, CredentialsPinboardFiling, ::testing::ValuesIn(kFiling),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CredentialsPinboardMigrationTest, LeavesItemsOnAUserPinboardWhereTheyAre)
{
    const PinboardRecord work{.id = u"WORK"_s,
                              .name = u"Work"_s,
                              .colorHex = u"#0A84FF"_s,
                              .sortOrder = 7,
                              .createdAt = QDateTime::currentDateTimeUtc()};
    ClipboardItemRecord onBoard = item(ClipboardItemKind::text, u"password: hunter22"_s);
    onBoard.pinboardID = work.id;
    onBoard.isPinned = true;
    createFirstVersion({onBoard}, {work});

    openStore();

    EXPECT_EQ(storedItem(onBoard.id), onBoard);
}

TEST_F(CredentialsPinboardMigrationTest, KeepsAnExistingCredentialsPinboardAsItIs)
{
    const PinboardRecord mine{.id = kCredentialsID,
                              .name = u"My secrets"_s,
                              .colorHex = u"#000000"_s,
                              .sortOrder = 5,
                              .createdAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)};
    const ClipboardItemRecord password = item(ClipboardItemKind::text, u"密码=hunter2"_s);
    createFirstVersion({password}, {mine});

    openStore();

    const QList<PinboardRecord> boards = pinboards();
    EXPECT_EQ(boards.size(), 4);
    EXPECT_EQ(std::count(boards.begin(), boards.end(), mine), 1);
    EXPECT_EQ(storedItem(password.id), filed(password, kCredentialsID));
}

TEST_F(CredentialsPinboardMigrationTest, FiledItemsStayFindableByFullText)
{
    const ClipboardItemRecord password = item(ClipboardItemKind::text, u"password: zebrafish42"_s);
    createFirstVersion({password});

    BlobStore blobs(m_folder.filePath(u"Blobs"_s));
    ClipboardDatabase database(databasePath(), blobs);
    const QList<ClipboardItemRecord> found =
        database.searchItems(u"zebrafish"_s, std::nullopt, kCredentialsID, false, std::nullopt, 10);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, password.id);
}

TEST_F(CredentialsPinboardMigrationTest, RunsOncePerDatabaseFile)
{
    const ClipboardItemRecord password = item(ClipboardItemKind::text, u"password: hunter22"_s);
    const ClipboardItemRecord plain = item(ClipboardItemKind::text, u"nothing secret"_s);
    createFirstVersion({password, plain});
    openStore();
    const QList<ClipboardItemRecord> itemsAfterFirst = allItems();
    const QList<PinboardRecord> boardsAfterFirst = pinboards();

    // A credential stored after the migration ran is left to the capture path.
    const ClipboardItemRecord later = item(ClipboardItemKind::text, u"password: later99"_s);
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        CharacterPairs::registerOn(db);
        ClipboardItemTable::insert(db, later);
    }
    openStore();

    QList<ClipboardItemRecord> expected = itemsAfterFirst;
    expected.append(later);
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_EQ(allItems(), expected);
    EXPECT_EQ(pinboards(), boardsAfterFirst);
    EXPECT_EQ(appliedMigrations().size(), HistoryMigrations::all().size());
}

TEST_F(CredentialsPinboardMigrationTest, RunningTheBodyTwiceChangesNothing)
{
    createFirstVersion(
        {item(ClipboardItemKind::text, u"password: hunter22"_s), item(ClipboardItemKind::code, u"token = 1"_s)});
    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
    CredentialsPinboardMigration::run(db);
    SQLite::Statement first(db, "SELECT * FROM clipboard_items ORDER BY id");
    const QList<ClipboardItemRecord> once = ClipboardItemTable::fetchAll(first);
    const QList<PinboardRecord> boardsOnce = PinboardTable::fetchAllInOrder(db);

    CredentialsPinboardMigration::run(db);

    SQLite::Statement second(db, "SELECT * FROM clipboard_items ORDER BY id");
    EXPECT_EQ(ClipboardItemTable::fetchAll(second), once);
    EXPECT_EQ(PinboardTable::fetchAllInOrder(db), boardsOnce);
}

TEST_F(CredentialsPinboardMigrationTest, AnUnreadableRowRollsTheWholeStepBack)
{
    const ClipboardItemRecord password = item(ClipboardItemKind::text, u"password: hunter22"_s);
    createFirstVersion({password});
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE clipboard_items SET kind = 'hologram'");
    }

    EXPECT_THROW(openStore(), StorageError);

    EXPECT_EQ(appliedMigrations(), std::vector<QString>{u"v1_initial_schema"_s});
    EXPECT_EQ(pinboards().size(), 3);
    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement pinned(db, "SELECT COUNT(*) FROM clipboard_items WHERE pinboardID IS NOT NULL");
    ASSERT_TRUE(pinned.executeStep());
    EXPECT_EQ(pinned.getColumn(0).getInt(), 0);
}

}  // namespace
}  // namespace tessarine
