#include "core/storage/SearchQuery.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

#include <set>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

class SearchTest : public StorageTest {
protected:
    /// Stores a capture one second after the previous one, so the order by last use is known.
    ClipboardItemRecord add(const QString& preview, const std::function<void(ClipboardItemRecord&)>& change = {})
    {
        m_now = m_now.addSecs(1);
        ClipboardItemRecord record = textRecord(preview, m_now);
        if (change)
            change(record);
        return db().upsertCapturedPackage(package(record)).item;
    }

    QList<ClipboardItemRecord> search(const QString& query, std::optional<ClipboardItemKind> kind = std::nullopt,
                                      std::optional<QString> pinboardID = std::nullopt, bool pinnedOnly = false,
                                      std::optional<QString> source = std::nullopt, qint64 limit = 300)
    {
        return db().searchItems(query, kind, pinboardID, pinnedOnly, source, limit);
    }

    std::set<QString> previews(const QList<ClipboardItemRecord>& records)
    {
        std::set<QString> result;
        for (const ClipboardItemRecord& r : records)
            result.insert(r.textPreview);
        return result;
    }
};

TEST_F(SearchTest, EmptyOrBlankQueryListsNewestFirstUpToTheLimit)
{
    add(u"one"_s);
    add(u"two"_s);
    add(u"three"_s);
    for (const QString& query : {QString(), u"  \t\n\u3000"_s}) {
        const auto list = search(query, std::nullopt, std::nullopt, false, std::nullopt, 2);
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0].textPreview, u"three"_s);
        EXPECT_EQ(list[1].textPreview, u"two"_s);
    }
}

TEST_F(SearchTest, ResultsAreOrderedByLastUseNewestFirst)
{
    const ClipboardItemRecord a = add(u"alpha item"_s);
    add(u"beta item"_s);
    add(u"gamma item"_s);
    m_now = m_now.addSecs(10);
    db().markItemUsed(a.id);
    const auto list = search(u"item"_s);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].textPreview, u"alpha item"_s);
    EXPECT_EQ(list[1].textPreview, u"gamma item"_s);
    EXPECT_EQ(list[2].textPreview, u"beta item"_s);
}

struct ColumnCase {
    const char* name;
    std::function<void(ClipboardItemRecord&, const QString&)> place;
};

const ColumnCase kColumns[] = {
    {"TextPreview", [](ClipboardItemRecord& r, const QString& w) { r.textPreview = u"xx "_s + w + u" yy"_s; }},
    {"Title", [](ClipboardItemRecord& r, const QString& w) { r.title = u"t "_s + w; }},
    {"RecognisedText", [](ClipboardItemRecord& r, const QString& w) { r.ocrText = w + u" in image"_s; }},
    {"SourceName", [](ClipboardItemRecord& r, const QString& w) { r.sourceAppName = u"App"_s + w; }},
    {"Link", [](ClipboardItemRecord& r, const QString& w) { r.urlString = u"https://example.com/"_s + w; }},
};

TEST_F(SearchTest, ShortAndLongWordsAreFoundInEverySearchedColumnIgnoringAsciiCase)
{
    for (const ColumnCase& column : kColumns) {
        SCOPED_TRACE(column.name);
        const ClipboardItemRecord stored = add(u"unrelated "_s + QString::fromUtf8(column.name),
                                               [&](ClipboardItemRecord& r) { column.place(r, u"QzKwV"_s); });
        for (const QString& query : {u"qz"_s, u"QZ"_s, u"Zk"_s, u"qzk"_s, u"ZKWv"_s, u"qzkwv"_s}) {
            SCOPED_TRACE(query.toStdString());
            const auto found = search(query);
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found.first().id, stored.id);
        }
        db().deleteItem(stored.id);
    }
}

TEST_F(SearchTest, WordsAreNotSearchedInOtherColumns)
{
    add(u"plain"_s, [](ClipboardItemRecord& r) {
        r.sourceBundleID = u"org.zqxbundle"_s;
        r.colorHex = u"#ABCDEF"_s;
        r.filePathsJSON = u"[\"/zqxpath\"]"_s;
    });
    EXPECT_TRUE(search(u"zqx"_s).isEmpty());
    EXPECT_TRUE(search(u"zq"_s).isEmpty());
    EXPECT_TRUE(search(u"ABCDEF"_s).isEmpty());
}

TEST_F(SearchTest, AllWordsMustMatchInAnyOrder)
{
    add(u"foo and bar"_s);
    add(u"foo alone"_s);
    add(u"bar alone"_s);
    EXPECT_EQ(previews(search(u"foo ba"_s)), (std::set<QString>{u"foo and bar"_s}));
    EXPECT_EQ(previews(search(u"bar foo"_s)), (std::set<QString>{u"foo and bar"_s}));
    EXPECT_EQ(previews(search(u"alone foo"_s)), (std::set<QString>{u"foo alone"_s}));
    EXPECT_TRUE(search(u"foo ba zz"_s).isEmpty());
}

TEST_F(SearchTest, WordsAreSubstringsAnywhere)
{
    add(u"internationalisation"_s);
    EXPECT_EQ(search(u"nationalis"_s).size(), 1);
    EXPECT_EQ(search(u"na"_s).size(), 1);
    EXPECT_EQ(search(u"isation"_s).size(), 1);
}

TEST_F(SearchTest, PercentAndUnderscoreInShortWordsMatchOnlyThemselves)
{
    add(u"50% off"_s);
    add(u"5 apples"_s);
    add(u"a_b"_s);
    add(u"axb"_s);
    EXPECT_TRUE(search(u"5%"_s).isEmpty());
    EXPECT_EQ(previews(search(u"0%"_s)), (std::set<QString>{u"50% off"_s}));
    EXPECT_EQ(previews(search(u"50%"_s)), (std::set<QString>{u"50% off"_s}));
    EXPECT_EQ(previews(search(u"_"_s)), (std::set<QString>{u"a_b"_s}));
    EXPECT_EQ(previews(search(u"a_"_s)), (std::set<QString>{u"a_b"_s}));
    EXPECT_EQ(previews(search(u"%"_s)), (std::set<QString>{u"50% off"_s}));
}

TEST_F(SearchTest, QuotesInsideAWordAreLiteral)
{
    add(u"say a\"b now"_s);
    add(u"say ab now"_s);
    EXPECT_EQ(previews(search(u"a\"b"_s)), (std::set<QString>{u"say a\"b now"_s}));
    EXPECT_EQ(previews(search(u"\"ab\""_s)), (std::set<QString>{}));
}

struct LiteralCase {
    const char* name;
    QString needle;
    friend void PrintTo(const LiteralCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

// Query syntax of the full-text index and of LIKE patterns, which must all be plain text here.
const LiteralCase kLiterals[] = {
    {"LoneQuote", u"\""_s},
    {"QuotedPhrase", u"\"x y\""_s},
    {"Star", u"*"_s},
    {"PrefixStar", u"abc*"_s},
    {"Caret", u"^"_s},
    {"CaretWord", u"^start"_s},
    {"Near", u"NEAR("_s},
    {"NearCall", u"NEAR(a b)"_s},
    {"Or", u"OR"_s},
    {"OrWord", u"ORDER"_s},
    {"And", u"AND"_s},
    {"Not", u"NOT"_s},
    {"ColumnFilter", u"title:"_s},
    {"ColumnFilterWord", u"title:xyz"_s},
    {"OpenParenthesis", u"("_s},
    {"CloseParenthesis", u")"_s},
    {"Parentheses", u"(a)"_s},
    {"Braces", u"{title}:x"_s},
    {"Minus", u"-x"_s},
    {"Plus", u"+"_s},
    {"Colon", u":"_s},
    {"SingleQuote", u"'"_s},
    {"SqlComment", u"--"_s},
    {"SqlInjection", u"';DROP"_s},
    {"Backslash", u"\\"_s},
    {"BackslashPair", u"\\\\"_s},
    {"BackslashPercent", u"\\%"_s},
    {"Percent", u"%"_s},
    {"PercentWord", u"%%%"_s},
    {"Underscore", u"_"_s},
    {"Underscores", u"___"_s},
};

class LiteralSearchTest : public SearchTest, public ::testing::WithParamInterface<LiteralCase> {};

TEST_P(LiteralSearchTest, FindsItselfLiterallyWithoutError)
{
    const QString needle = GetParam().needle;
    const ClipboardItemRecord holder = add(u"前 "_s + needle + u" 后"_s);
    // Decoys that an operator or a wildcard read as syntax would match.
    add(u"12345 67890"_s);
    add(u"天地玄黄 宇宙洪荒"_s);
    QList<ClipboardItemRecord> found;
    ASSERT_NO_THROW(found = search(needle));
    ASSERT_EQ(found.size(), 1) << needle.toStdString();
    EXPECT_EQ(found.first().id, holder.id);
}

INSTANTIATE_TEST_SUITE_P(Syntax, LiteralSearchTest, ::testing::ValuesIn(kLiterals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, TenThousandCharacterQueryWorks)
{
    QString word;
    for (int i = 0; word.size() < 10'000; ++i)
        word += QString::number(i % 97) + u"中"_s;
    word.truncate(10'000);
    add(u"prefix "_s + word + u" suffix"_s);
    add(u"another"_s);
    QList<ClipboardItemRecord> found;
    ASSERT_NO_THROW(found = search(word));
    EXPECT_EQ(found.size(), 1);
}

TEST_F(SearchTest, ThousandsOfShortWordsWork)
{
    QString query;
    for (char16_t c = 0x4E00; query.size() < 10'000; ++c)
        query += QChar(c) + u" "_s;
    add(u"一丁"_s);
    QList<ClipboardItemRecord> found;
    ASSERT_NO_THROW(found = search(query));
    EXPECT_TRUE(found.isEmpty());
    ASSERT_NO_THROW(found = search(query.left(4)));
    EXPECT_EQ(found.size(), 1);
}

TEST_F(SearchTest, ChineseWordsOfTwoAndThreeCharactersAreFound)
{
    add(u"今天天气很好"_s);
    add(u"明天下雨"_s);
    EXPECT_EQ(previews(search(u"天气"_s)), (std::set<QString>{u"今天天气很好"_s}));
    EXPECT_EQ(previews(search(u"天气很"_s)), (std::set<QString>{u"今天天气很好"_s}));
    EXPECT_EQ(previews(search(u"天"_s)), (std::set<QString>{u"今天天气很好"_s, u"明天下雨"_s}));
    EXPECT_TRUE(search(u"天气好"_s).isEmpty());
}

TEST_F(SearchTest, FiltersCombineWithWords)
{
    const QString mine = db().createPinboard(u"Mine"_s, u"#000000"_s).id;
    add(u"code item"_s, [](auto& r) {
        r.kind = ClipboardItemKind::code;
        r.checksum = u"c1"_s;
    });
    add(u"text item"_s, [&](auto& r) {
        r.pinboardID = mine;
        r.sourceBundleID = u"org.a"_s;
    });
    add(u"pinned item"_s, [](auto& r) {
        r.isPinned = true;
        r.sourceBundleID = u"org.b"_s;
    });
    add(u"plain item"_s, [](auto& r) { r.sourceBundleID = u"org.a"_s; });

    EXPECT_EQ(previews(search(u"item"_s, ClipboardItemKind::code)), (std::set<QString>{u"code item"_s}));
    EXPECT_EQ(previews(search(QString(), ClipboardItemKind::text)),
              (std::set<QString>{u"text item"_s, u"pinned item"_s, u"plain item"_s}));
    EXPECT_EQ(previews(search(u"it"_s, std::nullopt, mine)), (std::set<QString>{u"text item"_s}));
    EXPECT_EQ(previews(search(QString(), std::nullopt, std::nullopt, true)),
              (std::set<QString>{u"text item"_s, u"pinned item"_s}));
    EXPECT_EQ(previews(search(QString(), std::nullopt, mine, true)), (std::set<QString>{u"text item"_s}));
    EXPECT_EQ(previews(search(u"item"_s, std::nullopt, std::nullopt, false, u"org.a"_s)),
              (std::set<QString>{u"text item"_s, u"plain item"_s}));
    EXPECT_EQ(previews(search(u"pla"_s, ClipboardItemKind::text, std::nullopt, false, u"org.a"_s)),
              (std::set<QString>{u"plain item"_s}));
    EXPECT_TRUE(search(u"code"_s, ClipboardItemKind::image).isEmpty());
}

TEST_F(SearchTest, ShortWordsAcrossTwoColumnsOrBehindANulAreNotFound)
{
    add(u"Gzag"_s, [](ClipboardItemRecord& r) { r.title = u"Zi"_s; });
    add(u"议程"_s, [](ClipboardItemRecord& r) {
        r.sourceBundleID = u"org.example.app"_s;
        r.sourceAppName = u"会"_s;
    });
    add(u"abc"_s + QChar(0) + u"go"_s);
    add(u"go"_s + QChar(0) + u"x"_s);
    EXPECT_TRUE(search(u"iG"_s).isEmpty());
    EXPECT_TRUE(search(u"会议"_s).isEmpty());
    EXPECT_EQ(previews(search(u"GO"_s)), std::set<QString>{u"go"_s + QChar(0) + u"x"_s});
    EXPECT_EQ(previews(search(u"za"_s)), std::set<QString>{u"Gzag"_s});
    EXPECT_EQ(previews(search(u"会"_s)), std::set<QString>{u"议程"_s});
}

TEST_F(SearchTest, RenamedAndDeletedItemsFollowInTheIndex)
{
    const ClipboardItemRecord stored = add(u"content"_s);
    db().renameItem(stored.id, u"Quarterly report"_s);
    EXPECT_EQ(search(u"quarterly"_s).size(), 1);
    db().renameItem(stored.id, std::nullopt);
    EXPECT_TRUE(search(u"quarterly"_s).isEmpty());
    db().deleteItem(stored.id);
    EXPECT_TRUE(search(u"content"_s).isEmpty());
}

TEST(SearchQueryTest, StatementIsAssembledFromTheFixedPiecesInOrder)
{
    const SearchQuery query =
        SearchQuery::build(u"  foo ab \"x\" ba\n"_s, ClipboardItemKind::link, u"P"_s, true, u"org.src"_s, 300);
    const std::string pattern = "(i.textPreview LIKE ? ESCAPE '\\'\n"
                                " OR coalesce(i.title, '') LIKE ? ESCAPE '\\'\n"
                                " OR coalesce(i.ocrText, '') LIKE ? ESCAPE '\\'\n"
                                " OR coalesce(i.sourceAppName, '') LIKE ? ESCAPE '\\'\n"
                                " OR coalesce(i.urlString, '') LIKE ? ESCAPE '\\')";
    const std::string expected =
        "SELECT i.*\nFROM clipboard_items i\n"
        "WHERE i.kind = ? AND i.pinboardID = ? AND (i.isPinned = 1 OR i.pinboardID IS NOT NULL)"
        " AND i.sourceBundleID = ?"
        " AND i.rowid IN (SELECT rowid FROM clipboard_items_fts WHERE clipboard_items_fts MATCH ?)"
        " AND "
        + pattern + " AND " + pattern + "\nORDER BY i.lastUsedAt DESC\nLIMIT ?";
    EXPECT_EQ(query.sql, expected);

    std::vector<SearchQuery::Argument> arguments = {u"link"_s, u"P"_s, u"org.src"_s, u"\"foo\" AND \"\"\"x\"\"\""_s};
    for (int i = 0; i < 5; ++i)
        arguments.emplace_back(u"%ab%"_s);
    for (int i = 0; i < 5; ++i)
        arguments.emplace_back(u"%ba%"_s);
    arguments.emplace_back(qint64(300));
    EXPECT_EQ(query.arguments, arguments);
}

TEST(SearchQueryTest, RowIDStatementTestsShortWordsByByteSearchWhereItFindsWhatLikeFinds)
{
    const SearchQuery query =
        SearchQuery::build(u"ab report a\uFFFD"_s, std::nullopt, std::nullopt, false, std::nullopt, 300);
    const std::string rowIDs = query.rowIDSql(SearchQuery::Access::planner);
    const auto count = [&](const std::string& piece) {
        size_t n = 0;
        for (size_t at = rowIDs.find(piece); at != std::string::npos; at = rowIDs.find(piece, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("tessarine_contains("), 5u);
    EXPECT_EQ(count(" LIKE ?"), 5u);
    EXPECT_EQ(count("clipboard_items_fts MATCH ?"), 1u);
    // Only the word the byte search tests goes through the index of pairs.
    EXPECT_EQ(count("clipboard_items_pairs MATCH ?"), 1u);
    EXPECT_EQ(query.characterPairsMatch, u"\"ab\""_s);

    std::vector<SearchQuery::Argument> arguments = {u"\"report\""_s, u"\"ab\""_s};
    for (int i = 0; i < 5; ++i)
        arguments.emplace_back(u"ab"_s);
    for (int i = 0; i < 5; ++i)
        arguments.emplace_back(u"%a\uFFFD%"_s);
    arguments.emplace_back(qint64(300));
    EXPECT_EQ(query.rowIDArguments, arguments);
}

TEST(SearchQueryTest, WithoutFiltersOrWordsThereIsNoCondition)
{
    const SearchQuery query = SearchQuery::build(u" \t "_s, std::nullopt, std::nullopt, false, std::nullopt, 5);
    EXPECT_EQ(query.sql, "SELECT i.*\nFROM clipboard_items i\n\nORDER BY i.lastUsedAt DESC\nLIMIT ?");
    EXPECT_EQ(query.arguments, std::vector<SearchQuery::Argument>{qint64(5)});
}

TEST(SearchQueryTest, WordsAreClassedByUserPerceivedCharacters)
{
    EXPECT_FALSE(SearchQuery::isLongWord(u"ab"_s));
    EXPECT_TRUE(SearchQuery::isLongWord(u"abc"_s));
    EXPECT_FALSE(SearchQuery::isLongWord(u"天气"_s));
    EXPECT_TRUE(SearchQuery::isLongWord(u"天气好"_s));
    EXPECT_FALSE(SearchQuery::isLongWord(u"e\u0301e\u0301"_s));
    EXPECT_FALSE(SearchQuery::isLongWord(u"👩‍💻👍"_s));
    EXPECT_TRUE(SearchQuery::isLongWord(u"👩‍💻👍!"_s));
}

TEST(SearchQueryTest, PatternsEscapeBackslashPercentAndUnderscore)
{
    EXPECT_EQ(SearchQuery::likePattern(u"a\\%_b"_s), u"%a\\\\\\%\\_b%"_s);
    EXPECT_EQ(SearchQuery::matchExpression({u"a\"b"_s, u"NEAR("_s}), u"\"a\"\"b\" AND \"NEAR(\""_s);
}

TEST(SearchQueryTest, QueryIsSplitAtAnyWhiteSpace)
{
    EXPECT_EQ(SearchQuery::words(u"\u3000a\u00A0b\tc\nd\u2028e  "_s),
              (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
}

}  // namespace

namespace {

// --- Hostile queries ---------------------------------------------------------------------------

struct ControlCase {
    const char* name;
    QString query;
    QStringList words;
    friend void PrintTo(const ControlCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const ControlCase kControlCases[] = {
    {"NulInsideAWord", u"wo"_s + QChar(0) + u"rd"_s, {u"word"_s}},
    {"NulAlone", u"a "_s + QChar(0) + u" b"_s, {u"a"_s, u"b"_s}},
    {"NulAtBothEnds", QChar(0) + u"abc"_s + QChar(0), {u"abc"_s}},
    {"OtherControls", u"\u0001x\u001Fy\u007F\u009Fz"_s, {u"xyz"_s}},
    {"OnlyControls", u"\u0001\u0002 \u007F"_s, {}},
};

class ControlCharacterWords : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlCharacterWords, AreRemovedFromWords)
{
    EXPECT_EQ(SearchQuery::words(GetParam().query), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlCharacterWords, ::testing::ValuesIn(kControlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, QueryHoldingNulFindsTheTextWithoutIt)
{
    add(u"the password manager"_s);
    add(u"something else"_s);
    QList<ClipboardItemRecord> found;
    ASSERT_NO_THROW(found = search(u"pass"_s + QChar(0) + u"word"_s));
    EXPECT_EQ(previews(found), (std::set<QString>{u"the password manager"_s}));
    ASSERT_NO_THROW(found = search(QChar(0) + u"ma"_s));
    EXPECT_EQ(previews(found), (std::set<QString>{u"the password manager"_s}));
}

TEST_F(SearchTest, FortyThousandDistinctWordsSearchOnlyTheFirstOnes)
{
    add(u"q0 q1 q2 q3 and more"_s);
    add(u"q0 only"_s);
    QString query;
    for (int i = 0; i < 40'000; ++i)
        query += u"q"_s + QString::number(i) + u' ';
    const SearchQuery built = SearchQuery::build(query, std::nullopt, std::nullopt, false, std::nullopt, 300);
    // q0 … q9 are pattern words (five arguments each), q10 … q63 one full-text argument.
    EXPECT_EQ(built.arguments.size(), size_t(10 * 5 + 1 + 1));
    QList<ClipboardItemRecord> found;
    ASSERT_NO_THROW(found = search(query));
    EXPECT_TRUE(found.isEmpty());
    ASSERT_NO_THROW(found = search(u"q0 q1 q2 q3 "_s + query));
    EXPECT_TRUE(found.isEmpty());
    ASSERT_NO_THROW(found = search(u"q3 q2 q1 q0"_s));
    EXPECT_EQ(previews(found), (std::set<QString>{u"q0 q1 q2 q3 and more"_s}));
}

TEST_F(SearchTest, ManyShortWordsWithFiltersNestAsABalancedTree)
{
    QStringList words;
    for (char16_t a = u'a'; words.size() < SearchQuery::maxWords; ++a) {
        for (char16_t b = u'a'; b <= u'h' && words.size() < SearchQuery::maxWords; ++b)
            words.append(QString(QChar(a)) + QChar(b));
    }
    add(words.join(u' '));
    add(u"aa ab only"_s);
    const SearchQuery built =
        SearchQuery::build(words.join(u' '), ClipboardItemKind::text, std::nullopt, false, std::nullopt, 300);
    const std::string where = built.sql.substr(built.sql.find("WHERE "));
    int depth = 0;
    int deepest = 0;
    int outerJoiners = 0;
    for (size_t i = 0; i < where.size(); ++i) {
        depth += where[i] == '(' ? 1 : where[i] == ')' ? -1 : 0;
        deepest = std::max(deepest, depth);
        if (depth == 0 && where.compare(i, 5, " AND ") == 0)
            ++outerJoiners;
    }
    // 65 clauses: one joiner at the top, seven levels of halves, one more inside each pattern clause.
    EXPECT_EQ(outerJoiners, 1);
    EXPECT_LE(deepest, 8);
    EXPECT_EQ(previews(search(words.join(u' '), ClipboardItemKind::text)), (std::set<QString>{words.join(u' ')}));
}

}  // namespace
