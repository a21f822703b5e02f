#include "core/storage/ClipboardItemTable.h"
#include "core/storage/SqlValues.h"
#include "core/storage/StorageSql.h"
#include "core/storage/StorageTestSupport.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kBoard = u"BOARD-FIXED"_s;

struct PruneCase {
    const char* name;
    int rows;
    int maxItems;
    int retentionDays;
    int pinnedPercent;
    int filedPercent;
    /// How many different last-use dates the rows share (few means many equal dates).
    int distinctDates;
    /// Span of the dates, in days back from now.
    int spanDays;
    friend void PrintTo(const PruneCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

/// One database file with its blob folder, filled with the same generated rows as its twin.
class History final {
public:
    explicit History(const QDateTime& now) : m_now(now)
    {
        m_blobs = std::make_unique<BlobStore>(m_folder.path() + u"/Blobs"_s);
        m_db = std::make_unique<ClipboardDatabase>(m_folder.path() + u"/tessarine.sqlite"_s, *m_blobs,
                                                   [this] { return m_now; });
        m_db->dbWriter().write([](SQLite::Database& c) {
            c.exec("INSERT INTO pinboards VALUES ('BOARD-FIXED', 'Fixed', '#000000', 9, '2025-01-01 00:00:00.000')");
        });
    }

    void fill(const PruneCase& c, quint32 seed)
    {
        std::mt19937 random(seed);
        const auto percent = [&](int p) { return int(random() % 100) < p; };
        std::vector<QDateTime> dates;
        for (int i = 0; i < c.distinctDates; ++i)
            dates.push_back(m_now.addMSecs(-qint64(random() % (qint64(c.spanDays) * 86'400'000 + 1))));
        // Exactly at a day boundary behind now, which is where the age rule's cut-off falls.
        dates.push_back(m_now.addDays(-std::max(c.retentionDays, 1)));
        dates.push_back(m_now.addDays(-std::max(c.retentionDays, 2)));
        // An orphan blob: only a pruning that deletes a row with a blob may remove it.
        m_blobs->write("orphan", u"ORPHAN"_s);
        m_db->dbWriter().write([&](SQLite::Database& db) {
            for (int i = 0; i < c.rows; ++i) {
                ClipboardItemRecord r = textRecord(u"row %1 of %2"_s.arg(i).arg(seed), dates[random() % dates.size()]);
                r.id = u"ID-%1"_s.arg(i, 5, 10, QChar(u'0'));
                r.isPinned = percent(c.pinnedPercent);
                if (percent(c.filedPercent))
                    r.pinboardID = kBoard;
                if (i % 7 == 3) {
                    // Some rows share one blob, so a kept row keeps a file a pruned one used.
                    r.externalBlobKey = u"KEY-%1"_s.arg(i % 21);
                    r.inlinePayload.reset();
                    m_blobs->write("blob", *r.externalBlobKey);
                }
                ClipboardItemTable::insert(db, r);
            }
        });
    }

    /// The pruning written as its two plain statements and, when a deleted row had a blob, a
    /// full blob collection.
    int pruneAsWritten(int maxItems, int retentionDays)
    {
        const QDateTime cutoff = m_now.addDays(-(retentionDays >= 2 ? retentionDays : 1));
        struct Outcome {
            int deleted = 0;
            bool deletedBlobRow = false;
            QSet<QString> kept;
        };
        const Outcome outcome = m_db->dbWriter().write([&](SQLite::Database& db) {
            Outcome result;
            const auto blobRows = [&] {
                return db.execAndGet("SELECT COUNT(*) FROM clipboard_items WHERE externalBlobKey IS NOT NULL")
                    .getInt64();
            };
            const qint64 blobRowsBefore = blobRows();
            SQLite::Statement byAge(db, StorageSql::pruneByAge);
            SqlValues::bind(byAge, 1, cutoff);
            result.deleted = byAge.exec();
            if (maxItems > 0) {
                SQLite::Statement byCount(db, StorageSql::pruneByCount);
                SqlValues::bind(byCount, 1, qint64(maxItems));
                result.deleted += byCount.exec();
            }
            result.deletedBlobRow = blobRows() < blobRowsBefore;
            SQLite::Statement keys(db, StorageSql::selectReferencedBlobKeys);
            while (keys.executeStep())
                result.kept.insert(QString::fromStdString(keys.getColumn(0).getString()));
            return result;
        });
        if (outcome.deletedBlobRow)
            m_blobs->garbageCollect(outcome.kept);
        return outcome.deleted;
    }

    struct Row {
        QString id;
        QDateTime lastUsedAt;
        bool candidate;
    };

    std::vector<Row> rows()
    {
        std::vector<Row> result;
        for (const ClipboardItemRecord& r :
             m_db->searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 1'000'000))
            result.push_back({r.id, r.lastUsedAt, !r.isPinned && !r.pinboardID});
        std::sort(result.begin(), result.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
        return result;
    }

    QStringList blobFiles() const
    {
        QStringList names = QDir(m_blobs->baseDirectory()).entryList(QDir::Files, QDir::Name);
        return names;
    }

    qint64 ftsRows()
    {
        return m_db->dbWriter().read([](SQLite::Database& db) {
            return db.execAndGet("SELECT COUNT(*) FROM clipboard_items_fts WHERE clipboard_items_fts MATCH '\"row\"'")
                .getInt64();
        });
    }

    ClipboardDatabase& db() { return *m_db; }

private:
    QTemporaryDir m_folder;
    QDateTime m_now;
    std::unique_ptr<BlobStore> m_blobs;
    std::unique_ptr<ClipboardDatabase> m_db;
};

class PruneEquivalence : public ::testing::TestWithParam<PruneCase> {
protected:
    TimeZoneOverride m_zone{"UTC"};
};

// Runs the pruning and the plain statements over twin histories and compares what survives.
// Among candidates of equal last use at the count boundary either may survive, so those are
// compared by date; every other row must be the same.
TEST_P(PruneEquivalence, KeepsTheSameRowsAsThePlainStatements)
{
    const PruneCase& c = GetParam();
    const QDateTime now = utc(2025, 3, 10, 15, 30, 12, 345);
    for (quint32 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        History written(now);
        History pruned(now);
        written.fill(c, seed);
        pruned.fill(c, seed);

        const auto before = pruned.rows();
        const int expectedDeleted = written.pruneAsWritten(c.maxItems, c.retentionDays);
        const ClipboardDatabase::PruneOutcome outcome = pruned.db().pruneHistoryReporting(c.maxItems, c.retentionDays);
        EXPECT_EQ(outcome.deleted, expectedDeleted);

        const auto expected = written.rows();
        const auto actual = pruned.rows();
        ASSERT_EQ(actual.size(), expected.size());
        std::vector<QDateTime> expectedDates, actualDates;
        QDateTime boundary;
        for (const auto& row : expected) {
            if (row.candidate && (!boundary.isValid() || row.lastUsedAt < boundary))
                boundary = row.lastUsedAt;
        }
        std::map<QString, QDateTime> expectedFirm, actualFirm;
        for (const auto& [rows, firm, dates] :
             {std::tuple{&expected, &expectedFirm, &expectedDates}, std::tuple{&actual, &actualFirm, &actualDates}}) {
            for (const auto& row : *rows) {
                if (row.candidate)
                    dates->push_back(row.lastUsedAt);
                if (!row.candidate || row.lastUsedAt != boundary)
                    firm->emplace(row.id, row.lastUsedAt);
            }
            std::sort(dates->begin(), dates->end());
        }
        EXPECT_EQ(actualDates, expectedDates);
        // The reported bound: no deleted item used later, no surviving candidate used earlier.
        EXPECT_EQ(outcome.deletedUpTo.has_value(), outcome.deleted > 0);
        if (outcome.deletedUpTo) {
            std::map<QString, QDateTime> survivors;
            for (const auto& row : actual)
                survivors.emplace(row.id, row.lastUsedAt);
            for (const auto& row : before) {
                if (!survivors.contains(row.id)) {
                    EXPECT_LE(row.lastUsedAt, *outcome.deletedUpTo) << row.id.toStdString();
                } else if (row.candidate) {
                    EXPECT_GE(row.lastUsedAt, *outcome.deletedUpTo) << row.id.toStdString();
                }
            }
        }
        EXPECT_EQ(actualFirm, expectedFirm);
        EXPECT_EQ(pruned.blobFiles(), written.blobFiles());
        EXPECT_EQ(pruned.ftsRows(), qint64(actual.size()));
        // A second run has nothing left to do, in both.
        EXPECT_EQ(pruned.db().pruneHistory(c.maxItems, c.retentionDays), 0);
        EXPECT_FALSE(pruned.db().pruneHistoryReporting(c.maxItems, c.retentionDays).deletedUpTo);
        EXPECT_EQ(written.pruneAsWritten(c.maxItems, c.retentionDays), 0);
    }
}

const PruneCase kPruneCases[] = {
    {"SurplusByCount", 300, 200, 90, 5, 5, 300, 60},
    {"UnderTheLimit", 150, 200, 90, 5, 5, 150, 60},
    {"ExactlyAtTheLimit", 200, 200, 365, 0, 0, 200, 60},
    {"AgeAndCountTogether", 400, 120, 30, 8, 8, 400, 90},
    {"LimitZeroAgeOnly", 250, 0, 30, 5, 5, 250, 90},
    {"NegativeLimit", 120, -3, 10, 5, 5, 120, 40},
    {"AgeZeroMeansOneDay", 200, 0, 0, 10, 0, 200, 3},
    {"NegativeAgeMeansOneDay", 200, 50, -4, 0, 10, 200, 3},
    {"AgeOneDay", 200, 80, 1, 5, 5, 200, 4},
    {"EqualDatesEverywhere", 240, 50, 90, 10, 10, 3, 30},
    {"EqualDatesAtTheCutOff", 200, 0, 7, 0, 0, 2, 14},
    {"ManyPinnedAndFiled", 300, 20, 90, 40, 40, 300, 60},
    {"AllPinned", 100, 1, 1, 100, 0, 100, 400},
    {"AllFiled", 100, 1, 1, 0, 100, 100, 400},
    {"LimitOne", 150, 1, 365, 5, 5, 150, 60},
    {"Empty", 0, 10, 1, 0, 0, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Histories, PruneEquivalence, ::testing::ValuesIn(kPruneCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
