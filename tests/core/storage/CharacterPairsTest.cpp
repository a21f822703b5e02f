#include "core/storage/CharacterPairs.h"

#include "core/storage/ClipboardItemTable.h"
#include "core/storage/DatabaseMigrator.h"
#include "core/storage/HistoryMigrations.h"
#include "core/storage/StorageTestSupport.h"
#include "core/storage/WordMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

std::string bytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

struct TokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
};

TEST(CharacterPairsTest, SplitsTextIntoCharactersAndPairsWithAsciiLettersFolded)
{
    const TokenCase cases[] = {
        {"empty", "", {}},
        {"one letter", "G", {"g"}},
        {"letters", "Go!", {"g", "o", "go", "!", "o!"}},
        {"Chinese", bytes(u"会议"_s), {bytes(u"会"_s), bytes(u"议"_s), bytes(u"会议"_s)}},
        // Only A-Z fold: É stays as it is.
        {"accent", bytes(u"Ét"_s), {bytes(u"É"_s), "t", bytes(u"Ét"_s)}},
        {"emoji", bytes(u"🙂X"_s), {bytes(u"🙂"_s), "x", bytes(u"🙂x"_s)}},
        // Broken UTF-8: a stray continuation byte and a lead cut short stand alone.
        {"stray continuation",
         "a\x80"
         "b",
         {"a", "\x80", "a\x80", "b",
          "\x80"
          "b"}},
        {"lead cut short",
         "\xE4\xBC"
         "a",
         {"\xE4\xBC", "a",
          "\xE4\xBC"
          "a"}},
        {"invalid lead",
         "\xFF"
         "a",
         {"\xFF", "a",
          "\xFF"
          "a"}},
        // The search ends the text at its first NUL.
        {"NUL", std::string("aB\0c", 4), {"a", "b", "ab"}},
        {"NUL first", std::string("\0c", 2), {}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharacterPairs::tokens(c.text), c.tokens);
    }
}

// The index may name items the byte search then rejects, never miss one it would accept:
// wherever a word matches, every token of the word's expression is among the text's tokens.
TEST(CharacterPairsTest, EveryTextTheByteSearchFindsAWordInHoldsTheWordsTokens)
{
    const std::string pieces[] = {"a",
                                  "B",
                                  "go",
                                  "GO",
                                  "z",
                                  " ",
                                  "\"",
                                  "%",
                                  bytes(u"会"_s),
                                  bytes(u"议"_s),
                                  bytes(u"é"_s),
                                  bytes(u"É"_s),
                                  bytes(u"🙂"_s),
                                  "\x80",
                                  "\xBC",
                                  "\xE4",
                                  "\xE4\xBC",
                                  "\xF0",
                                  "\xFF",
                                  std::string("\0", 1)};
    const QString words[] = {u"a"_s,  u"go"_s,   u"Go"_s,    u"oz"_s,  u"会"_s,  u"会议"_s, u"议a"_s, u"é"_s,
                             u"éa"_s, u"🙂"_s, u"🙂z"_s, u"a\""_s, u"\"g"_s, u"b%"_s,   u"a会"_s};
    std::mt19937 random(11);
    int found = 0;
    for (int round = 0; round < 4'000; ++round) {
        std::string text;
        const int length = int(random() % 12);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % std::size(pieces)];
        const std::vector<std::string> tokens = CharacterPairs::tokens(text);
        const std::set<std::string> held(tokens.begin(), tokens.end());
        for (const QString& word : words) {
            if (!WordMatch::contains(text, bytes(word)))
                continue;
            ++found;
            // Each quoted token of the expression, unquoted and folded as the tokenizer
            // folds the query.
            const QString expression = CharacterPairs::matchExpression({word});
            for (QString token : expression.split(u" AND "_s)) {
                token = token.mid(1, token.size() - 2).replace(u"\"\""_s, u"\""_s);
                std::string folded = bytes(token);
                std::transform(folded.begin(), folded.end(), folded.begin(),
                               [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
                EXPECT_TRUE(held.count(folded)) << "word " << word.toStdString() << " token " << folded;
            }
        }
    }
    // The texts must have held the words often enough for this to prove anything.
    EXPECT_GT(found, 2'000);
}

TEST(CharacterPairsTest, MatchExpressionQuotesEachCharacterOrPairOnce)
{
    const struct {
        QStringList words;
        QString expression;
    } cases[] = {
        {{u"会"_s}, u"\"会\""_s},
        {{u"go"_s}, u"\"go\""_s},
        {{u"🙂x"_s}, u"\"🙂x\""_s},
        // A quote inside a token is doubled, so the word is data to the query syntax.
        {{u"a\""_s}, u"\"a\"\"\""_s},
        {{u"*"_s, u"-x"_s}, u"\"*\" AND \"-x\""_s},
        // A word of one grapheme may be two characters: its pair stands for it.
        {{u"e\u0301"_s}, u"\"e\u0301\""_s},
        {{u"go"_s, u"ab"_s, u"go"_s}, u"\"go\" AND \"ab\""_s},
        {{u"abc"_s}, u"\"ab\" AND \"bc\""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(u'|').toStdString());
        EXPECT_EQ(CharacterPairs::matchExpression(c.words), c.expression);
    }
}

class CharacterPairsIndexTest : public StorageTest {
protected:
    /// FTS5's own check: the index holds exactly the tokens of the rows as they are now.
    void expectIndexMatchesRows()
    {
        db().dbWriter().withWriterConnection([](SQLite::Database& c) {
            EXPECT_NO_THROW(c.exec("INSERT INTO clipboard_items_pairs(clipboard_items_pairs, rank) "
                                   "VALUES ('integrity-check', 1)"));
        });
    }

    /// The ids of the items the index names for the words, read from the index alone.
    std::set<QString> named(const QStringList& words)
    {
        return db().dbWriter().read([&](SQLite::Database& c) {
            SQLite::Statement statement(c,
                                        "SELECT i.id FROM clipboard_items_pairs p JOIN clipboard_items i "
                                        "ON i.rowid = p.rowid WHERE clipboard_items_pairs MATCH ?");
            statement.bind(1, CharacterPairs::matchExpression(words).toStdString());
            std::set<QString> ids;
            while (statement.executeStep())
                ids.insert(QString::fromStdString(statement.getColumn(0).getString()));
            return ids;
        });
    }
};

TEST_F(CharacterPairsIndexTest, FollowsEveryChangeOfTheSearchedColumns)
{
    const QString first = capture(u"Go to the 会议"_s).item.id;
    const QString second = capture(u"nothing here"_s).item.id;
    const QString third = capture(u"zq"_s).item.id;
    // Nothing behind a NUL is searched, so nothing behind it is indexed.
    const QString fourth = capture(u"a"_s + QChar(0) + u"go"_s).item.id;
    expectIndexMatchesRows();
    EXPECT_EQ(named({u"go"_s}), (std::set<QString>{first}));
    EXPECT_EQ(named({u"a"_s}), (std::set<QString>{fourth}));
    EXPECT_EQ(named({u"议"_s}), (std::set<QString>{first}));

    db().renameItem(second, u"GOAL"_s);
    db().updateOCRText(u"会议记录"_s, third);
    expectIndexMatchesRows();
    EXPECT_EQ(named({u"go"_s}), (std::set<QString>{first, second}));
    EXPECT_EQ(named({u"会议"_s}), (std::set<QString>{first, third}));

    db().renameItem(second, std::nullopt);
    db().markItemUsed(first);
    db().deleteItem(third);
    db().deleteItem(fourth);
    expectIndexMatchesRows();
    EXPECT_EQ(named({u"go"_s}), (std::set<QString>{first}));
    EXPECT_EQ(named({u"会议"_s}), (std::set<QString>{first}));

    db().clearUnpinnedHistory();
    expectIndexMatchesRows();
    EXPECT_TRUE(named({u"go"_s}).empty());
}

// A paste or a pin changes no searched text, so neither index is written; a rename writes both.
TEST_F(CharacterPairsIndexTest, OnlyChangesOfTheSearchedTextReachTheIndexes)
{
    const QString id = capture(u"Go to the 会议"_s).item.id;
    const auto changesOf = [&](const std::function<void()>& change) {
        const qint64 before = totalChanges();
        change();
        return totalChanges() - before;
    };
    EXPECT_EQ(changesOf([&] { db().markItemUsed(id); }), 1);
    EXPECT_EQ(changesOf([&] { db().togglePin(id); }), 2);  // the row and the item counts
    // The row, then the indexes' own tables.
    EXPECT_GT(changesOf([&] { db().renameItem(id, u"Agenda"_s); }), 5);
    expectIndexMatchesRows();
}

TEST_F(CharacterPairsIndexTest, ADatabaseFromBeforeTheIndexGetsItBuiltFromItsRows)
{
    m_database.reset();
    QFile::remove(databasePath());
    const ClipboardItemRecord old = textRecord(u"old note: go 会议"_s, m_now);
    {
        SQLite::Database c(databasePath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        std::vector<Migration> earlier = HistoryMigrations::all();
        earlier.erase(std::find_if(earlier.begin(), earlier.end(),
                                   [](const Migration& m) { return m.identifier == u"v5_character_pairs"_s; }),
                      earlier.end());
        ASSERT_EQ(earlier.size(), 4u);
        DatabaseMigrator(earlier).migrate(c);
        ClipboardItemTable::insert(c, old);
    }
    openDatabase();
    expectIndexMatchesRows();
    EXPECT_EQ(named({u"会议"_s, u"Go"_s}), (std::set<QString>{old.id}));
    const QList<ClipboardItemRecord> found =
        db().searchItems(u"go 议"_s, std::nullopt, std::nullopt, false, std::nullopt, 300);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, old.id);
}

}  // namespace
