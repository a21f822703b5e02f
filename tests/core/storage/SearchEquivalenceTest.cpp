#include "core/storage/CharacterPairs.h"
#include "core/storage/ClipboardItemTable.h"
#include "core/storage/SearchQuery.h"
#include "core/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kBoard = u"BOARD-SEARCH"_s;

// Words at very different frequencies: "the" in most items, the others rarer and rarer.
const char16_t* const kVocabulary[] = {
    u"the",   u"the",     u"the",      u"the",      u"and",   u"of",     u"go",     u"report", u"return",
    u"value", u"meeting", u"tomorrow", u"deadline", u"会议",  u"数据库", u"服务器", u"今天",   u"剪贴板",
    u"kalo",  u"mira",    u"tenvor",   u"silpa",    u"drenu", u"quabel", u"torgan", u"fiwen",  u"50%",
    u"5%",    u"a_b",     u"ab",       u"AB",       u"Go",    u"gO!",    u"Été",    u"été",    u"🙂x",
    u"X🙂", u"a%b",     u"_z",       u"会",       u"n\\go", u"x\"y",
};

/// One shape of the search, as the benchmarks and the panel use them.
struct Shape {
    const char* name;
    QString query;
    std::optional<ClipboardItemKind> kind;
    bool pinnedOnly = false;
    bool onBoard = false;
};

class SearchEquivalence : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        fill(6'000);
    }

    void fill(int count)
    {
        std::mt19937 random(5);
        const auto pick = [&](int n) { return int(random() % quint32(n)); };
        db().dbWriter().write([&](SQLite::Database& c) {
            c.exec("INSERT INTO pinboards VALUES ('BOARD-SEARCH', 'Board', '#000000', 9, '2025-01-01 00:00:00.000')");
            for (int i = 0; i < count; ++i) {
                QString text;
                const int words = 1 + pick(12);
                for (int w = 0; w < words; ++w) {
                    // Mostly common words: the lower indexes come up far more often.
                    const int index = std::min(pick(int(std::size(kVocabulary))), pick(int(std::size(kVocabulary))));
                    text += (w ? u" "_s : QString()) + QString::fromUtf16(kVocabulary[index]);
                }
                // Many equal dates, so ties at the page boundary happen.
                ClipboardItemRecord r = textRecord(text + u" #%1"_s.arg(i), m_now.addSecs(-pick(2'500)));
                r.id = u"ITEM-%1"_s.arg(i, 5, 10, QChar(u'0'));
                const int kind = pick(10);
                r.kind = kind < 5 ? ClipboardItemKind::text
                    : kind < 8    ? ClipboardItemKind::code
                                  : ClipboardItemKind::image;
                if (pick(10) == 0)
                    r.title = QString::fromUtf16(kVocabulary[pick(int(std::size(kVocabulary)))]);
                if (r.kind == ClipboardItemKind::image) {
                    // Large rows: thumbnails and payloads that overflow their page.
                    r.thumbnailPNG = QByteArray(6'000 + pick(20'000), char(i));
                    r.inlinePayload = QByteArray(10'000 + pick(40'000), char(i + 1));
                    if (pick(3) == 0)
                        r.ocrText =
                            u"recognised "_s + QString::fromUtf16(kVocabulary[pick(int(std::size(kVocabulary)))]);
                }
                if (pick(4) == 0) {
                    r.sourceBundleID = u"org.example.editor"_s;
                    r.sourceAppName = pick(2) ? u"Go Editor"_s : u"编辑器"_s;
                }
                if (pick(12) == 0)
                    r.urlString = u"https://example.com/go/"_s + QString::number(i);
                r.isPinned = pick(10) == 0;
                if (pick(15) == 0)
                    r.pinboardID = kBoard;
                ClipboardItemTable::insert(c, r);
            }
            // Words split across two columns, and words behind a NUL, which LIKE does not see.
            const QString edges[][3] = {
                {u"biq"_s, u"jone"_s, QString()},
                {u"Zi"_s, u"Gzag"_s, u"Editor"_s},
                {u"会"_s, u"议程"_s, u"5"_s},
                {QString(), u"ab"_s + QChar(0) + u"go 会议 %_"_s, QString()},
                {QString(), u"go"_s + QChar(0) + u"x"_s, QString()},
                {QString(), u"🙂"_s, u"x"_s},
            };
            for (int i = 0; i < int(std::size(edges)); ++i) {
                ClipboardItemRecord r = textRecord(edges[i][1], m_now.addSecs(-pick(2'500)));
                r.id = u"EDGE-%1"_s.arg(i);
                if (!edges[i][0].isEmpty())
                    r.title = edges[i][0];
                if (!edges[i][2].isEmpty()) {
                    r.sourceBundleID = u"org.example.edge"_s;
                    r.sourceAppName = edges[i][2];
                }
                ClipboardItemTable::insert(c, r);
            }
        });
    }

    /// The statement as written, run directly.
    QList<ClipboardItemRecord> asWritten(const Shape& shape, qint64 limit)
    {
        const std::optional<QString> board = shape.onBoard ? std::optional<QString>(kBoard) : std::nullopt;
        const SearchQuery search =
            SearchQuery::build(shape.query, shape.kind, board, shape.pinnedOnly, std::nullopt, limit);
        return db().dbWriter().read([&](SQLite::Database& c) {
            SQLite::Statement statement(c, search.sql);
            SearchQuery::bind(statement, search.arguments);
            return ClipboardItemTable::fetchAll(statement);
        });
    }

    /// Every shape at several limits gives the rows, in order, of the statement as written.
    template <size_t N>
    void expectSameAsWritten(const Shape (&shapes)[N])
    {
        for (const Shape& shape : shapes) {
            for (qint64 limit : {qint64(300), qint64(7), qint64(1), qint64(0), qint64(100'000)}) {
                SCOPED_TRACE(::testing::Message() << shape.name << ", limit " << limit);
                const QList<ClipboardItemRecord> expected = asWritten(shape, limit);
                const QList<ClipboardItemRecord> actual = db().searchItems(
                    shape.query, shape.kind, shape.onBoard ? std::optional<QString>(kBoard) : std::nullopt,
                    shape.pinnedOnly, std::nullopt, limit);
                ASSERT_EQ(actual.size(), expected.size());
                if (expected.isEmpty())
                    continue;
                // Items of equal last use have no order among them, and when the page is full any
                // of those at its last date may fill it: those are compared by date only.
                const QDateTime boundary = expected.last().lastUsedAt;
                const bool full = expected.size() == limit;
                std::map<QString, ClipboardItemRecord> expectedByID, actualByID;
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    ASSERT_EQ(actual[i].lastUsedAt, expected[i].lastUsedAt) << "position " << i;
                    if (!full || expected[i].lastUsedAt != boundary) {
                        expectedByID.emplace(expected[i].id, expected[i]);
                        actualByID.emplace(actual[i].id, actual[i]);
                    }
                }
                EXPECT_EQ(actualByID, expectedByID);
            }
        }
    }
};

TEST_F(SearchEquivalence, ReturnsTheRowsAndOrderOfTheStatementAsWritten)
{
    const Shape shapes[] = {
        {"Empty", QString(), std::nullopt},
        {"CommonLongWord", u"the"_s, std::nullopt},
        {"LongWord", u"deadline"_s, std::nullopt},
        {"TwoLongWords", u"meeting tomorrow"_s, std::nullopt},
        {"ShortWord", u"go"_s, std::nullopt},
        {"ShortUpperCase", u"AB"_s, std::nullopt},
        {"Chinese2", u"会议"_s, std::nullopt},
        {"Chinese3", u"数据库"_s, std::nullopt},
        {"KindAndWord", u"return"_s, ClipboardItemKind::code},
        {"KindAndCommonWord", u"the"_s, ClipboardItemKind::image},
        {"KindOnly", QString(), ClipboardItemKind::code},
        {"LongAndShort", u"the go"_s, std::nullopt},
        {"PercentAndUnderscore", u"5% a_b"_s, std::nullopt},
        {"Quote", u"x\"y"_s, std::nullopt},
        {"NoMatch", u"zzzzqq"_s, std::nullopt},
        {"PinnedOnly", QString(), std::nullopt, true},
        {"PinnedCommonWord", u"the"_s, std::nullopt, true},
        {"PinnedRareWord", u"deadline"_s, std::nullopt, true},
        {"BoardCommonWord", u"the"_s, std::nullopt, false, true},
        {"BoardAndPinned", u"会议"_s, std::nullopt, true, true},
        {"KindPinnedWord", u"value"_s, ClipboardItemKind::text, true},
        {"ShortMixedCase", u"gO"_s, std::nullopt},
        {"ShortUpperAndLower", u"Ab aB"_s, std::nullopt},
        {"ShortAccented", u"ét"_s, std::nullopt},
        {"ShortAccentedUpper", u"Ét"_s, std::nullopt},
        {"ChineseOne", u"会"_s, std::nullopt},
        {"EmojiAndLetter", u"🙂X"_s, std::nullopt},
        {"EmojiOnly", u"🙂"_s, std::nullopt},
        {"Percent", u"%"_s, std::nullopt},
        {"Underscore", u"_"_s, std::nullopt},
        {"PercentWord", u"a%"_s, std::nullopt},
        {"UnderscoreWord", u"_z"_s, std::nullopt},
        {"Backslash", u"n\\"_s, std::nullopt},
        {"AcrossColumns", u"qj"_s, std::nullopt},
        {"AcrossColumnsFolded", u"Ig"_s, std::nullopt},
        {"AcrossChineseColumns", u"会议"_s, std::nullopt},
        {"BehindNul", u"会议 %_"_s, std::nullopt},
        {"ShortWithKind", u"go"_s, ClipboardItemKind::code},
        {"ShortPinned", u"Go"_s, std::nullopt, true},
        {"ShortOnBoard", u"会"_s, std::nullopt, false, true},
        {"LongAndChineseShort", u"meeting 会"_s, std::nullopt},
        {"ReplacementCharacter", u"a\uFFFD"_s, std::nullopt},
        {"ShortQuote", u"\"y"_s, std::nullopt},
        {"ShortQuerySyntax", u"-x * ("_s, std::nullopt},
        {"ShortWithPercent", u"5%"_s, std::nullopt},
    };
    expectSameAsWritten(shapes);
}

// Both indexes follow renames, recognised text, use and deletion.
TEST_F(SearchEquivalence, StaysEqualAfterTheSearchedColumnsChange)
{
    const QList<ClipboardItemRecord> all =
        db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 100'000);
    for (qsizetype i = 0; i < all.size(); i += 7) {
        switch ((i / 7) % 4) {
        case 0:
            db().renameItem(all[i].id, u"Go 会议 retitled %1"_s.arg(i));
            break;
        case 1:
            db().updateOCRText(u"AB 议程表"_s, all[i].id);
            break;
        case 2:
            db().markItemUsed(all[i].id);
            break;
        default:
            db().deleteItem(all[i].id);
        }
    }
    const Shape shapes[] = {
        {"ShortWord", u"go"_s, std::nullopt},
        {"ShortUpperCase", u"AB"_s, std::nullopt},
        {"Chinese2", u"会议"_s, std::nullopt},
        {"ChineseOne", u"议"_s, std::nullopt},
        {"ShortWithKind", u"go"_s, ClipboardItemKind::code},
        {"LongAndShort", u"the go"_s, std::nullopt},
        {"ShortPinned", u"Go"_s, std::nullopt, true},
        {"RenamedLongWord", u"retitled"_s, std::nullopt},
        {"RecognisedLongWord", u"议程表"_s, std::nullopt},
        {"CommonLongWord", u"the"_s, std::nullopt},
    };
    expectSameAsWritten(shapes);
    // FTS5's own check that both indexes hold the tokens of the rows as they are now.
    db().dbWriter().withWriterConnection([](SQLite::Database& c) {
        EXPECT_NO_THROW(
            c.exec("INSERT INTO clipboard_items_pairs(clipboard_items_pairs, rank) VALUES ('integrity-check', 1)"));
        EXPECT_NO_THROW(
            c.exec("INSERT INTO clipboard_items_fts(clipboard_items_fts, rank) VALUES ('integrity-check', 1)"));
    });
}

// The shapes reach their rows both ways: from the matches, and down the list newest first.
TEST_F(SearchEquivalence, FrequentAndRareWordsAreBothPresent)
{
    const auto matches = [&](const QString& word) {
        return db().searchItems(word, std::nullopt, std::nullopt, false, std::nullopt, 100'000).size();
    };
    // The square root of 40 times the history's 6,000 items is about 490.
    EXPECT_GT(matches(u"the"_s), 3'000);
    EXPECT_LT(matches(u"x\"y"_s), 300);
    EXPECT_GT(matches(u"x\"y"_s), 5);
    // And short words too, counted as the index of character pairs names them.
    const auto named = [&](const QString& word) {
        return db().dbWriter().read([&](SQLite::Database& c) {
            SQLite::Statement count(c,
                                    "SELECT COUNT(*) FROM clipboard_items_pairs WHERE clipboard_items_pairs MATCH ?");
            count.bind(1, CharacterPairs::matchExpression({word}).toStdString());
            count.executeStep();
            return count.getColumn(0).getInt64();
        });
    };
    EXPECT_GT(named(u"go"_s), 1'000);
    EXPECT_LT(named(u"x\""_s), 300);
    EXPECT_GT(named(u"x\""_s), 5);
}

}  // namespace
