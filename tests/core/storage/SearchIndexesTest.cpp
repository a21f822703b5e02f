#include "core/storage/StorageTestSupport.h"
#include "support/PrintTo.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

// How the rows of a history file get renumbered outside the program, with the sqlite3 shell.
struct RenumberCase {
    const char* name;
    // After the restore, the shell's own rebuild of the trigram table: it mends that one and
    // cannot reach the short-word table, whose tokenizer lives only in the program.
    bool rebuildTrigramInTheShell;
    friend void PrintTo(const RenumberCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const RenumberCase kRenumberCases[] = {
    {"DumpAndRestore", false},
    {"DumpRestoreAndTheShellsTrigramRebuild", true},
};

class SearchIndexesAfterRenumbering : public StorageTest, public ::testing::WithParamInterface<RenumberCase> {
protected:
    static constexpr int kItems = 60;

    void SetUp() override
    {
        StorageTest::SetUp();
        m_shell = QStandardPaths::findExecutable(u"sqlite3"_s);
        if (m_shell.isEmpty()) {
            if (qEnvironmentVariable("CI") == u"true"_s)
                FAIL() << "the sqlite3 shell is not installed";
            GTEST_SKIP() << "the sqlite3 shell is not installed";
        }
    }

    // A word of three letters or more, searched through the trigram table, and a word of two
    // characters, searched through the short-word table; both found in this item only.
    static QString longWord(int i) { return u"marker%1x"_s.arg(i, 3, 10, QChar(u'0')); }
    static QString shortWord(int i)
    {
        return QString(QChar(char16_t(0x4E00 + 2 * i))) + QChar(char16_t(0x4E01 + 2 * i));
    }

    void fill()
    {
        for (int i = 0; i < kItems; ++i) {
            m_now = m_now.addSecs(1);
            m_ids.append(capture(u"note %1 and %2"_s.arg(longWord(i), shortWord(i))).item.id);
        }
        // Gaps in the row ids, which a restore closes up.
        for (int i = 10; i < 20; ++i)
            db().deleteItem(m_ids[i]);
    }

    bool isKept(int i) const { return i < 10 || i >= 20; }

    std::optional<QString> only(const QString& query)
    {
        const QList<ClipboardItemRecord> found =
            db().searchItems(query, std::nullopt, std::nullopt, false, std::nullopt, 300);
        if (found.size() != 1)
            return std::nullopt;
        return found.first().id;
    }

    void expectEveryWordFindsItsItem()
    {
        for (int i = 0; i < kItems; ++i) {
            SCOPED_TRACE(i);
            const std::optional<QString> expected = isKept(i) ? std::optional(m_ids[i]) : std::nullopt;
            EXPECT_EQ(only(longWord(i)), expected);
            EXPECT_EQ(only(shortWord(i)), expected);
        }
    }

    QByteArray shell(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.start(m_shell, arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    qint64 rowidOf(const QString& id)
    {
        SQLite::Database c(databasePath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(c, "SELECT rowid FROM clipboard_items WHERE id = ?");
        statement.bind(1, id.toStdString());
        return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
    }

    QString m_shell;
    QStringList m_ids;
};

TEST_P(SearchIndexesAfterRenumbering, AreRebuiltAtTheNextStartSoEveryWordFindsItsItem)
{
    fill();
    db().waitForFileChecks();
    expectEveryWordFindsItsItem();
    m_database.reset();
    const qint64 rowidBefore = rowidOf(m_ids.last());

    const QByteArray dump = shell({databasePath(), u".dump"_s});
    ASSERT_TRUE(QFile::remove(databasePath()));
    shell({databasePath()}, dump);
    if (GetParam().rebuildTrigramInTheShell)
        shell({databasePath(), u"INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES('rebuild')"_s});
    ASSERT_NE(rowidOf(m_ids.last()), rowidBefore) << "the restore did not renumber the rows";

    openDatabase();
    db().waitForFileChecks();
    expectEveryWordFindsItsItem();
    // Captures and deletions go on keeping them right.
    m_now = m_now.addSecs(60);
    const QString added = capture(u"later %1 %2"_s.arg(longWord(900), shortWord(900))).item.id;
    db().deleteItem(m_ids[0]);
    EXPECT_EQ(only(longWord(900)), added);
    EXPECT_EQ(only(shortWord(900)), added);
    EXPECT_EQ(only(shortWord(0)), std::nullopt);
    EXPECT_EQ(only(shortWord(30)), m_ids[30]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchIndexesAfterRenumbering, ::testing::ValuesIn(kRenumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageTest, SearchIndexesThatMatchTheRowsAreLeftAsTheyAre)
{
    for (int i = 0; i < 5; ++i)
        capture(u"item %1"_s.arg(i));
    db().deleteItem(db().searchItems(u"item 2"_s, std::nullopt, std::nullopt, false, std::nullopt, 10).first().id);
    db().waitForFileChecks();
    m_database.reset();
    const auto indexPages = [this] {
        SQLite::Database c(databasePath().toStdString(), SQLite::OPEN_READONLY);
        return QByteArray::fromStdString(
            c.execAndGet(
                 "SELECT group_concat(hex(block)) FROM (SELECT block FROM clipboard_items_pairs_data ORDER BY id)")
                .getString());
    };
    const QByteArray before = indexPages();

    openDatabase();
    db().waitForFileChecks();
    m_database.reset();
    EXPECT_EQ(indexPages(), before);
}

}  // namespace
