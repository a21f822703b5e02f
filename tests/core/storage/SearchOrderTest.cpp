#include "core/storage/ClipboardItemTable.h"
#include "core/storage/SearchQuery.h"
#include "core/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kBoard = u"BOARD-ORDER"_s;
constexpr int kItems = 1'200;

/// What a search should list, worked out here from the items as stored.
struct Expected {
    QString id;
    QString text;
    ClipboardItemKind kind;
    bool pinned;
    std::optional<QString> pinboardID;
    QDateTime lastUsedAt;
    int serial;
};

struct OrderCase {
    const char* name;
    QString query;
    std::optional<ClipboardItemKind> kind;
    bool pinnedOnly;
    std::optional<QString> pinboardID;
    qint64 limit;
};

// "rare" is in fewer items than a search walks the list for, "common" in more: the first is
// sorted from its matches, the second read down the last-use indexes.
const OrderCase kCases[] = {
    {"RareWord", u"rare"_s, std::nullopt, false, std::nullopt, 300},
    {"RareWordPageBoundaryInTies", u"rare"_s, std::nullopt, false, std::nullopt, 37},
    {"RareWordOfAKind", u"rare"_s, ClipboardItemKind::image, false, std::nullopt, 300},
    {"RareWordPinnedOnly", u"rare"_s, std::nullopt, true, std::nullopt, 300},
    {"RareWordOnABoard", u"rare"_s, std::nullopt, false, kBoard, 300},
    {"RareWordOnTheCredentialsBoard", u"rare"_s, std::nullopt, true, PinboardRecord::credentialsPinboardID, 300},
    {"RareShortWord", u"qx"_s, std::nullopt, false, std::nullopt, 300},
    {"RareShortWordOfAKind", u"qx"_s, ClipboardItemKind::code, false, std::nullopt, 300},
    {"RareAndCommonWords", u"common rare"_s, std::nullopt, false, std::nullopt, 300},
    {"CommonWord", u"common"_s, std::nullopt, false, std::nullopt, 300},
    {"CommonWordOfAKind", u"common"_s, ClipboardItemKind::code, false, std::nullopt, 300},
    {"CommonWordPinnedOnly", u"common"_s, std::nullopt, true, std::nullopt, 300},
    {"NoWords", QString(), std::nullopt, false, std::nullopt, 300},
    {"NoWordsOfAKind", QString(), ClipboardItemKind::image, false, std::nullopt, 50},
};

class SearchOrderTest : public StorageTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        std::mt19937 random(17);
        const auto pick = [&](int n) { return int(random() % quint32(n)); };
        const QDateTime base = utc(2025, 3, 1, 9);
        db().dbWriter().write([&](SQLite::Database& c) {
            c.exec("INSERT INTO pinboards VALUES ('BOARD-ORDER', 'Board', '#000000', 9, '2025-01-01 00:00:00.000')");
            for (int serial = 0; serial < kItems; ++serial) {
                QString text = u"item %1"_s.arg(serial);
                if (pick(4) != 0)
                    text += u" common"_s;
                if (pick(8) == 0)
                    text += u" rare"_s;
                if (pick(10) == 0)
                    text += u" qx"_s;
                // Few distinct dates, so most items tie with others.
                ClipboardItemRecord r = textRecord(text, base.addSecs(pick(40)));
                r.id = u"ITEM-%1"_s.arg(serial, 5, 10, QChar(u'0'));
                const int kind = pick(3);
                r.kind = kind == 0 ? ClipboardItemKind::text
                    : kind == 1    ? ClipboardItemKind::code
                                   : ClipboardItemKind::image;
                if (r.kind == ClipboardItemKind::image) {
                    // Rows that overflow their page, their last use stored behind the blobs.
                    r.thumbnailPNG = QByteArray(6'000 + pick(14'000), char(serial));
                    r.inlinePayload = QByteArray(10'000 + pick(30'000), char(serial + 1));
                }
                r.isPinned = pick(8) == 0;
                const int board = pick(12);
                if (board == 0)
                    r.pinboardID = kBoard;
                else if (board == 1)
                    r.pinboardID = PinboardRecord::credentialsPinboardID;
                ClipboardItemTable::insert(c, r);
                m_items.push_back({r.id, text, r.kind, r.isPinned, r.pinboardID, r.lastUsedAt, serial});
            }
        });
        // Uses move items to a date others already hold, so their sort key changes after storing.
        m_now = base.addSecs(20);
        for (Expected& item : m_items) {
            if (item.serial % 9 == 4) {
                db().markItemUsed(item.id);
                item.lastUsedAt = m_now;
            }
        }
    }

    QStringList expectedIDs(const OrderCase& c) const
    {
        const QStringList words = SearchQuery::words(c.query);
        std::vector<Expected> listed;
        for (const Expected& item : m_items) {
            const bool hasWords = std::all_of(words.begin(), words.end(),
                                              [&](const QString& w) { return item.text.split(u' ').contains(w); });
            if (hasWords && (!c.kind || item.kind == *c.kind) && (!c.pinnedOnly || item.pinned || item.pinboardID)
                && (!c.pinboardID || item.pinboardID == c.pinboardID))
                listed.push_back(item);
        }
        // Newest use first; equal uses the later stored first.
        std::sort(listed.begin(), listed.end(), [](const Expected& a, const Expected& b) {
            return a.lastUsedAt != b.lastUsedAt ? a.lastUsedAt > b.lastUsedAt : a.serial > b.serial;
        });
        QStringList ids;
        for (const Expected& item : listed) {
            if (ids.size() == c.limit)
                break;
            ids.append(item.id);
        }
        return ids;
    }

    int containing(const QString& word) const
    {
        return int(std::count_if(m_items.begin(), m_items.end(),
                                 [&](const Expected& item) { return item.text.split(u' ').contains(word); }));
    }

    std::vector<Expected> m_items;
};

TEST_P(SearchOrderTest, ListsTheFilteredItemsNewestUseFirstAndTiesLaterStoredFirst)
{
    const OrderCase& c = GetParam();
    // The rare words are sorted from their matches, the common one read down the list.
    ASSERT_LT(containing(u"rare"_s), 300);
    ASSERT_LT(containing(u"qx"_s), 300);
    ASSERT_GT(containing(u"common"_s), 300);

    const QStringList expected = expectedIDs(c);
    ASSERT_FALSE(expected.isEmpty());
    QStringList actual;
    for (const ClipboardItemRecord& record :
         db().searchItems(c.query, c.kind, c.pinboardID, c.pinnedOnly, std::nullopt, c.limit))
        actual.append(record.id);
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchOrderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
