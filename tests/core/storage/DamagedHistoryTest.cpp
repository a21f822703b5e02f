#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"
#include "support/PrintTo.h"

#include <QFileInfo>

#include <mutex>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

struct DamageCase {
    const char* name;
    const char* update;  // one statement with the row's id as its only argument
    friend void PrintTo(const DamageCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const DamageCase kItemDamage[] = {
    {"DateThatDoesNotParse", "UPDATE clipboard_items SET createdAt = 'yesterday at noon' WHERE id = ?"},
    {"DateOutOfRange", "UPDATE clipboard_items SET lastUsedAt = '2025-13-45 99:99:99.999' WHERE id = ?"},
    {"DateStoredAsANumber", "UPDATE clipboard_items SET lastUsedAt = 20250106 WHERE id = ?"},
    {"UnknownKind", "UPDATE clipboard_items SET kind = 'sticker' WHERE id = ?"},
    // A text primary key takes NULL in SQLite.
    {"NullIdentifier", "UPDATE clipboard_items SET id = NULL WHERE id = ?"},
};

class UnreadableItemRow : public StorageTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    void damage(const char* sql, const QString& id)
    {
        db().dbWriter().write([&](SQLite::Database& c) {
            SQLite::Statement statement(c, sql);
            statement.bind(1, id.toStdString());
            ASSERT_EQ(statement.exec(), 1);
        });
    }

    QStringList listedTexts(const QString& query = QString())
    {
        QStringList texts;
        for (const ClipboardItemRecord& record :
             db().searchItems(query, std::nullopt, std::nullopt, false, std::nullopt, 300))
            texts.append(record.textPreview);
        return texts;
    }
};

TEST_P(UnreadableItemRow, IsLeftOutAndTheRestOfTheHistoryIsListed)
{
    capture(u"oldest words"_s);
    m_now = m_now.addSecs(60);
    const UpsertResult broken = capture(u"middle words"_s);
    m_now = m_now.addSecs(60);
    capture(u"newest words"_s);

    damage(GetParam().update, broken.item.id);

    EXPECT_EQ(listedTexts(), (QStringList{u"newest words"_s, u"oldest words"_s}));
    EXPECT_EQ(listedTexts(u"words"_s), (QStringList{u"newest words"_s, u"oldest words"_s}));
    EXPECT_EQ(db().fetchStorageStats().totalItems, 3);
}

TEST_P(UnreadableItemRow, CapturesGoOnAfterIt)
{
    const UpsertResult broken = capture(u"damaged"_s);
    damage(GetParam().update, broken.item.id);
    m_now = m_now.addSecs(60);
    capture(u"after the damage"_s);
    EXPECT_EQ(listedTexts(), QStringList{u"after the damage"_s});
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableItemRow, ::testing::ValuesIn(kItemDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageTest, UnreadablePinboardRowIsLeftOutOfThePinboardList)
{
    const PinboardRecord kept = db().createPinboard(u"Kept"_s, u"#112233"_s);
    const PinboardRecord broken = db().createPinboard(u"Broken"_s, u"#445566"_s);
    const qsizetype before = db().fetchPinboards().size();
    db().dbWriter().write([&](SQLite::Database& c) {
        SQLite::Statement statement(c, "UPDATE pinboards SET createdAt = 'soon' WHERE id = ?");
        statement.bind(1, broken.id.toStdString());
        statement.exec();
    });
    const QList<PinboardRecord> listed = db().fetchPinboards();
    EXPECT_EQ(listed.size(), before - 1);
    EXPECT_TRUE(std::any_of(listed.cbegin(), listed.cend(), [&](const PinboardRecord& p) { return p.id == kept.id; }));
    EXPECT_FALSE(
        std::any_of(listed.cbegin(), listed.cend(), [&](const PinboardRecord& p) { return p.id == broken.id; }));
}

}  // namespace

namespace {

// --- Files damaged in the middle -------------------------------------------------------------

class DamagedFileTest : public StorageTest {
protected:
    // Thirty items with payloads of a few kilobytes each, so the file spans many pages.
    void fillHistory()
    {
        for (int i = 0; i < 30; ++i) {
            m_now = m_now.addSecs(1);
            capture(u"item %1 "_s.arg(i) + QString(3000 + 97 * i, QChar(u'a' + i % 26)));
        }
        m_database.reset();
    }

    QByteArray damaged(qsizetype offset, qsizetype length)
    {
        QByteArray bytes = fileContent(databasePath());
        quint32 state = 2463534242u;
        for (qsizetype i = offset; i < offset + length && i < bytes.size(); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            bytes[i] = char(state & 0xFF);
        }
        return bytes;
    }

    // As the program opens a file too large to be read whole at the start.
    void openCheckingInBackground()
    {
        m_database.reset();
        ClipboardDatabase::FileChecks checks;
        checks.wholeFileInForegroundUpTo = 0;
        checks.onRefused = [this](const QString& reason) {
            std::lock_guard lock(m_refusalMutex);
            m_refusals.append(reason);
        };
        m_database = std::make_unique<ClipboardDatabase>(
            databasePath(), *m_blobStore, [this] { return m_now; }, std::move(checks));
    }

    QStringList refusals()
    {
        std::lock_guard lock(m_refusalMutex);
        return m_refusals;
    }

    void expectNoLog()
    {
        EXPECT_FALSE(QFileInfo::exists(databasePath() + u"-wal"_s)
                     && fileContent(databasePath() + u"-wal"_s).size() > 0);
    }

    std::mutex m_refusalMutex;
    QStringList m_refusals;
};

TEST_F(DamagedFileTest, LargeFileDamagedInTheMiddleOpensThenRefusesEveryWriteAndStaysUntouched)
{
    fillHistory();
    const QByteArray bytes = damaged(160 * 1024, 8 * 1024);
    writeFile(databasePath(), bytes);

    ASSERT_NO_THROW(openCheckingInBackground());
    db().waitForFileChecks();
    ASSERT_EQ(refusals().size(), 1);
    EXPECT_TRUE(refusals().first().contains(u"damaged"_s)) << refusals().first().toStdString();
    EXPECT_THROW(capture(u"after the damage"_s), IncompatibleDatabaseError);
    EXPECT_THROW(db().clearUnpinnedHistory(), IncompatibleDatabaseError);
    m_database.reset();

    EXPECT_EQ(fileContent(databasePath()), bytes);
    expectNoLog();
}

TEST_F(DamagedFileTest, LargeIntactFileTakesWritesOnceTheWholeFileHasPassed)
{
    fillHistory();
    openCheckingInBackground();
    // Made at once, before the check can have ended: it waits for the check.
    capture(u"right after the start"_s);
    db().waitForFileChecks();
    EXPECT_TRUE(refusals().isEmpty());
    EXPECT_EQ(db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 300).size(), 31);
}

TEST_F(DamagedFileTest, LargeFileCutShortIsRefusedAtOpeningAndLeftUntouched)
{
    fillHistory();
    const QByteArray whole = fileContent(databasePath());
    const QByteArray cut = whole.left(whole.size() - 16 * 1024);
    writeFile(databasePath(), cut);

    EXPECT_THROW(openCheckingInBackground(), IncompatibleDatabaseError);
    EXPECT_EQ(fileContent(databasePath()), cut);
    expectNoLog();
}

// Opening writes to a file that needs a migration, so it is read whole first whatever its size.
TEST_F(DamagedFileTest, LargeFileThatNeedsAMigrationIsCheckedWholeBeforeIt)
{
    fillHistory();
    {
        SQLite::Database c(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        c.exec("DELETE FROM tessarine_migrations WHERE identifier = 'v3_access_indexes'");
    }
    const QByteArray bytes = damaged(160 * 1024, 8 * 1024);
    writeFile(databasePath(), bytes);

    EXPECT_THROW(openCheckingInBackground(), IncompatibleDatabaseError);
    EXPECT_EQ(fileContent(databasePath()), bytes);
    EXPECT_TRUE(refusals().isEmpty());
}

TEST_F(DamagedFileTest, FileDamagedInTheMiddleIsRefusedAtOpeningAndLeftUntouched)
{
    fillHistory();
    // Checkpointed on close: everything lives in the main file.
    ASSERT_GT(fileContent(databasePath()).size(), 200 * 1024);
    const QByteArray bytes = damaged(160 * 1024, 8 * 1024);
    writeFile(databasePath(), bytes);

    EXPECT_THROW(openDatabase(), IncompatibleDatabaseError);
    EXPECT_EQ(fileContent(databasePath()), bytes);
    EXPECT_FALSE(QFileInfo::exists(databasePath() + u"-wal"_s) && fileContent(databasePath() + u"-wal"_s).size() > 0);
}

TEST_F(DamagedFileTest, IntactFileWithHistoryOpensAndListsEverything)
{
    fillHistory();
    openDatabase();
    EXPECT_EQ(db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 300).size(), 30);
}

}  // namespace

namespace {

// --- Who may read the history ----------------------------------------------------------------

TEST_F(StorageTest, DatabaseFilesAreCreatedReadableByTheOwnerOnly)
{
    capture(u"written through the log"_s);
    EXPECT_EQ(posixMode(databasePath()), 0600);
    EXPECT_EQ(posixMode(databasePath() + u"-wal"_s), 0600);
    EXPECT_EQ(posixMode(databasePath() + u"-shm"_s), 0600);
}

TEST_F(StorageTest, WiderDatabaseFilesAreTightenedWhenOpened)
{
    capture(u"kept"_s);
    // Another connection keeps the log files in place while the store closes.
    SQLite::Database holder(databasePath().toStdString(), SQLite::OPEN_READONLY);
    holder.execAndGet("SELECT COUNT(*) FROM clipboard_items");
    m_database.reset();
    for (const QString& path : {databasePath(), databasePath() + u"-wal"_s, databasePath() + u"-shm"_s})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0) << path.toStdString();

    openDatabase();

    EXPECT_EQ(posixMode(databasePath()), 0600);
    EXPECT_EQ(posixMode(databasePath() + u"-wal"_s), 0600);
    EXPECT_EQ(posixMode(databasePath() + u"-shm"_s), 0600);
    EXPECT_EQ(db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 10).size(), 1);
}

}  // namespace
