#include "core/storage/SearchQuery.h"
#include "core/storage/WordMatch.h"
#include "support/PrintTo.h"

#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

/// What SQLite's own LIKE says, with the word escaped as the list's statement escapes it.
class LikeOracle {
public:
    LikeOracle() : m_db(":memory:", SQLite::OPEN_READWRITE) { WordMatch::registerOn(m_db); }

    bool like(const std::string& text, const std::string& word)
    {
        SQLite::Statement statement(m_db, "SELECT ? LIKE ? ESCAPE '\\'");
        statement.bind(1, text);
        const std::string pattern = SearchQuery::likePattern(QString::fromStdString(word)).toStdString();
        statement.bind(2, pattern);
        statement.executeStep();
        return statement.getColumn(0).getInt() == 1;
    }

    /// The SQL function as the row-id statement calls it.
    int function(const std::optional<std::string>& text, const std::string& word)
    {
        SQLite::Statement statement(m_db, "SELECT tessarine_contains(?, ?)");
        if (text)
            statement.bind(1, *text);
        statement.bind(2, word);
        statement.executeStep();
        return statement.getColumn(0).getInt();
    }

private:
    SQLite::Database m_db;
};

struct Case {
    const char* name;
    std::string text;
    std::string word;
    bool found;
    friend void PrintTo(const Case& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

std::string withNul(const char* before, const char* after)
{
    return std::string(before) + '\0' + after;
}

const Case kCases[] = {
    {"Plain", "let us go now", "go", true},
    {"Absent", "let us run", "go", false},
    {"UpperText", "GO HOME", "go", true},
    {"UpperWord", "go home", "GO", true},
    {"MixedCase", "a gO b", "Go", true},
    {"AtStart", "gone", "go", true},
    {"AtEnd", "ago", "go", true},
    {"WholeText", "go", "go", true},
    {"LongerThanText", "g", "go", false},
    {"EmptyText", "", "go", false},
    {"AtSignIsNotBacktick", "`x", "@x", false},
    {"BacktickIsNotAtSign", "@x", "`x", false},
    {"BracketIsNotBrace", "{a", "[A", false},
    {"DigitsExact", "a 50 b", "50", true},
    {"NonAsciiNotFolded", "\xC3\x89t\xC3\xA9", "\xC3\xA9t", false},  // "Été" and "ét"
    {"NonAsciiExact", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t", true},       // "été" and "ét"
    {"KelvinSignNotFolded",
     "\xE2\x84\xAA"
     "elvin",
     "k", false},  // K (U+212A)
    {"Chinese", "\xE4\xBB\x8A\xE5\xA4\xA9\xE4\xBC\x9A\xE8\xAE\xAE", "\xE4\xBC\x9A\xE8\xAE\xAE", true},
    {"ChineseAbsent", "\xE4\xBC\x9A\xE5\xA4\xA9", "\xE4\xBC\x9A\xE8\xAE\xAE", false},
    {"Emoji", "ok \xF0\x9F\x99\x82!", "\xF0\x9F\x99\x82!", true},
    {"EmojiWithLetter", "X\xF0\x9F\x99\x82", "x\xF0\x9F\x99\x82", true},
    {"PercentIsLiteral", "50 percent", "5%", false},
    {"PercentFound", "up 5% today", "5%", true},
    {"UnderscoreIsLiteral", "axb", "a_b", false},
    {"UnderscoreFound", "a_b", "a_b", true},
    {"BackslashIsLiteral", "a\\b", "a\\", true},
    {"WordAfterNul", withNul("abc", "go"), "go", false},
    {"WordBeforeNul", withNul("go", "abc"), "go", true},
    {"WordAcrossNul", withNul("g", "o"), "go", false},
    {"NoncharacterInText", "a\xEF\xBF\xBE", "a", true},
};

class WordMatchCases : public ::testing::TestWithParam<Case> {};

TEST_P(WordMatchCases, AnswersAsLikeDoes)
{
    const Case& c = GetParam();
    LikeOracle oracle;
    EXPECT_EQ(oracle.like(c.text, c.word), c.found);
    EXPECT_EQ(WordMatch::contains(c.text, c.word), c.found);
    EXPECT_EQ(oracle.function(c.text, c.word), c.found ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, WordMatchCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(WordMatchTest, NullTextHoldsNoWord)
{
    LikeOracle oracle;
    EXPECT_EQ(oracle.function(std::nullopt, "go"), 0);
}

TEST(WordMatchTest, BytesAndNumbersAreSearchedAsLikeSearchesThem)
{
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    WordMatch::registerOn(db);
    SQLite::Statement statement(db,
                                "SELECT x LIKE '%go%' ESCAPE '\\', tessarine_contains(x, 'go'),"
                                " y LIKE '%12%' ESCAPE '\\', tessarine_contains(y, '12')"
                                " FROM (SELECT CAST('a go' AS BLOB) AS x, 3.125 AS y)");
    ASSERT_TRUE(statement.executeStep());
    EXPECT_EQ(statement.getColumn(1).getInt(), statement.getColumn(0).getInt());
    EXPECT_EQ(statement.getColumn(3).getInt(), statement.getColumn(2).getInt());
    EXPECT_EQ(statement.getColumn(3).getInt(), 1);
}

TEST(WordMatchTest, WordsLikeReadsDifferentlyAreNotByteSearched)
{
    EXPECT_TRUE(WordMatch::isExact("go"));
    EXPECT_TRUE(WordMatch::isExact("\xE4\xBC\x9A\xE8\xAE\xAE"));
    EXPECT_TRUE(WordMatch::isExact("\xEF\xBF\xBC"));    // U+FFFC
    EXPECT_FALSE(WordMatch::isExact("a\xEF\xBF\xBD"));  // U+FFFD
    EXPECT_FALSE(WordMatch::isExact("\xEF\xBF\xBE"));   // U+FFFE
    EXPECT_FALSE(WordMatch::isExact("\xEF\xBF\xBFz"));  // U+FFFF
    EXPECT_FALSE(WordMatch::isExact(std::string("a\0b", 3)));
}

// Random texts over letters of both cases, digits, wildcards, NUL, Chinese and emoji,
// searched for every short piece: the byte search finds exactly what LIKE finds.
TEST(WordMatchTest, RandomTextsAnswerAsLikeDoes)
{
    const char* const pieces[] = {
        "a",
        "A",
        "b",
        "B",
        "g",
        "G",
        "o",
        "O",
        "z",
        "@",
        "`",
        "[",
        "{",
        "5",
        "%",
        "_",
        "\\",
        " ",
        "\xC3\xA9",
        "\xC3\x89",
        "\xE4\xBC\x9A",
        "\xE8\xAE\xAE",
        "\xF0\x9F\x99\x82",
        "\xEF\xBF\xBE",
    };
    std::mt19937 random(3);
    const auto piece = [&] { return std::string(pieces[random() % std::size(pieces)]); };
    LikeOracle oracle;
    int found = 0;
    for (int round = 0; round < 4'000; ++round) {
        std::string text;
        const int length = int(random() % 12);
        for (int i = 0; i < length; ++i)
            text += random() % 40 == 0 ? std::string(1, '\0') : piece();
        std::string word = piece();
        if (random() % 2)
            word += piece();
        const bool expected = oracle.like(text, word);
        found += expected ? 1 : 0;
        ASSERT_EQ(WordMatch::contains(text, word), expected) << "round " << round;
    }
    // Both answers come up often enough to mean something.
    EXPECT_GT(found, 400);
    EXPECT_LT(found, 3'600);
}

}  // namespace
