#include "app/coordinator/AppStoreFixture.h"
#include "app/coordinator/SettingsServices.h"
#include "app/coordinator/WriterHold.h"
#include "support/PrintTo.h"

#include <QDir>

#include <functional>
#include <mutex>

namespace tessarine {
namespace {

/// One row as the test reads it: its text, then its pin, pinboard and own title.
QString describe(const ClipboardItemRecord& item)
{
    QString text = item.textPreview;
    if (item.isPinned)
        text += QStringLiteral(" pinned");
    if (item.pinboardID)
        text += QStringLiteral(" filed");
    if (item.title)
        text += QStringLiteral(" titled ") + *item.title;
    return text;
}

QStringList describe(const QList<ClipboardItemRecord>& items)
{
    QStringList rows;
    for (const ClipboardItemRecord& item : items)
        rows << describe(item);
    return rows;
}

/// A clock that moves on by a millisecond at every reading, on any thread, so that every
/// write is newer than the one written before it.
class SteppingClock final : public Clock {
public:
    QDateTime now() const override
    {
        const std::lock_guard lock(m_mutex);
        m_now = m_now.addMSecs(1);
        return m_now;
    }

private:
    mutable std::mutex m_mutex;
    mutable QDateTime m_now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
};

class HistoryWriteOrder;

struct RaceCase {
    const char* name;
    /// Copied and stored before the race, oldest first.
    QStringList before;
    /// The copy whose write waits for the held writer.
    QString copied;
    /// The user's operation, made while that write waits; it names a listed item by its text.
    std::function<void(HistoryWriteOrder&)> operation;
    /// A copy made after the operation, while the writer is still held; none when empty.
    QString copiedAfter;
    /// The file and the list once every write is done, newest first.
    QStringList expected;
    friend void PrintTo(const RaceCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class HistoryWriteOrder : public AppStoreTest, public ::testing::WithParamInterface<RaceCase> {
public:
    void SetUp() override
    {
        AppStoreTest::SetUp();
        m_fakeClock = std::exchange(m_fake.platform().clock, std::make_unique<SteppingClock>());
    }
    using AppStoreTest::store;
    /// The listed item with this text; a test failure when there is none.
    ClipboardItemRecord item(const QString& text)
    {
        const auto found = listed(text);
        EXPECT_TRUE(found.has_value()) << "not listed: " << text.toStdString();
        return found.value_or(ClipboardItemRecord{});
    }
    QString workPinboard;
    bool pasteEnded = true;

private:
    std::unique_ptr<Clock> m_fakeClock;
};

const QString a = QStringLiteral("a");
const QString b = QStringLiteral("b");
const QString c = QStringLiteral("c");
const QString x = QStringLiteral("x");

const RaceCase kRaceCases[] = {
    {"ClearAfterACopyClearsTheCopy",
     {a, b},
     x,
     [](HistoryWriteOrder& test) { test.store().clearUnpinnedHistory(); },
     {},
     {}},
    {"ClearKeepsWhatIsPinnedAndWhatIsCopiedAfterIt",
     {a, b},
     x,
     [](HistoryWriteOrder& test) {
         test.store().togglePin(test.item(a));
         test.store().clearUnpinnedHistory();
     },
     c,
     {c, QStringLiteral("a pinned")}},
    {"DeleteAfterARepeatCopyDeletesTheItem",
     {a, b},
     a,
     [](HistoryWriteOrder& test) { test.store().deleteItem(test.item(a)); },
     {},
     {b}},
    {"DeleteBeforeARepeatCopyLeavesTheNewCopy",
     {a, b},
     x,
     [](HistoryWriteOrder& test) { test.store().deleteItem(test.item(a)); },
     a,
     {a, x, b}},
    {"PinOfARepeatedItemAppliesToIt",
     {a, b},
     a,
     [](HistoryWriteOrder& test) { test.store().togglePin(test.item(a)); },
     {},
     {QStringLiteral("a pinned"), b}},
    {"FilingOfARepeatedItemAppliesToIt",
     {a, b},
     a,
     [](HistoryWriteOrder& test) { test.store().assign(test.item(a), test.workPinboard); },
     {},
     {QStringLiteral("a pinned filed"), b}},
    {"RenameOfARepeatedItemAppliesToIt",
     {a, b},
     a,
     [](HistoryWriteOrder& test) { test.store().rename(test.item(a), QStringLiteral("own")); },
     {},
     {QStringLiteral("a titled own"), b}},
    {"AnItemPastedAfterACopyHeadsTheList",
     {a, b},
     x,
     [](HistoryWriteOrder& test) {
         test.pasteEnded = false;
         QObject::connect(&test.store(), &AppStore::pasteFinished, &test.store(), [&test] { test.pasteEnded = true; });
         test.store().pasteItem(test.item(a), false, true);
     },
     {},
     {a, x, b}},
    {"APruneAfterASettingsChangeCountsTheCopyBeforeIt",
     {a, b, c},
     x,
     [](HistoryWriteOrder& test) {
         AppSettings settings = test.store().settings();
         settings.maxHistoryCount = 2;
         test.store().setSettings(settings);
         test.store().settingsServices().pruneHistoryNow();
     },
     {},
     {x, c}},
};

// Each user operation is made while a copy's write waits for the history's writer: the main
// thread does not wait, the operation applies after the copy made before it, and once every
// write is done the list shows exactly what the file holds.
TEST_P(HistoryWriteOrder, AUserOperationIsWrittenInTheOrderItWasMade)
{
    const RaceCase& race = GetParam();
    workPinboard = store().database().createPinboard(QStringLiteral("Work"), QStringLiteral("#30D158")).id;
    store().reloadPinboards();
    for (const QString& text : race.before)
        ASSERT_TRUE(copyText(text));
    {
        WriterHold hold(store().database().dbWriter());
        copyTextWithoutWaiting(race.copied);
        race.operation(*this);
        if (!race.copiedAfter.isEmpty())
            copyTextWithoutWaiting(race.copiedAfter);
        EXPECT_FALSE(hold.timedOut()) << "the main thread waited for the writer";
        hold.release();
    }
    ASSERT_TRUE(waitFor([&] { return pasteEnded && !store().isWritingHistory(); }));
    EXPECT_EQ(describe(storedItems()), race.expected);
    EXPECT_EQ(describe(store().items()), race.expected);
    const StorageStats counted = store().database().fetchStorageStats();
    EXPECT_EQ(store().storageStats().totalItems, counted.totalItems);
    EXPECT_EQ(store().storageStats().pinnedItems, counted.pinnedItems);
}

INSTANTIATE_TEST_SUITE_P(All, HistoryWriteOrder, ::testing::ValuesIn(kRaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ClearRace = AppStoreTest;

QStringList blobFiles(const QString& dataFolder)
{
    return QDir(QDir(dataFolder).filePath(QStringLiteral("Blobs")))
        .entryList({QStringLiteral("*.blob")}, QDir::Files, QDir::Name);
}

// A large copy keeps its data in a blob file of its own. A clear made while the copy's write
// waits must not delete the file of a row that commits after the clear's own rows went, and
// must not leave a row whose file it deleted: the clear and its collection of blob files run
// in the writer's queue, in their order with the copy.
TEST_F(ClearRace, AClearNeverLeavesARowWithoutItsData)
{
    struct Case {
        const char* name;
        bool clearFirst;
        qsizetype rowsLeft;
    };
    const Case cases[] = {
        {"copy then clear", false, 0},
        {"clear then copy", true, 1},
    };
    qsizetype size = 1;
    for (const Case& race : cases) {
        SCOPED_TRACE(race.name);
        ASSERT_TRUE(copyText(QStringLiteral("small")));
        // Large enough for a blob file and for a capture built on a thread of its own.
        const QString large = QString(2 * 1024 * 1024 + size++, QLatin1Char('L'));
        {
            WriterHold hold(store().database().dbWriter());
            if (race.clearFirst)
                store().clearUnpinnedHistory();
            copyTextWithoutWaiting(large);
            ASSERT_TRUE(waitFor([&] { return store().isStoringCaptures(); }));
            if (!race.clearFirst)
                store().clearUnpinnedHistory();
            EXPECT_FALSE(hold.timedOut()) << "the main thread waited for the writer";
            hold.release();
        }
        ASSERT_TRUE(settle());
        const QList<ClipboardItemRecord> rows = storedItems();
        EXPECT_EQ(rows.size(), race.rowsLeft);
        EXPECT_EQ(describe(store().items()), describe(rows));
        for (const ClipboardItemRecord& row : rows)
            EXPECT_NO_THROW(store().database().loadPayload(row)) << "a row lost its data";
        EXPECT_EQ(blobFiles(dataFolder()).size(), race.rowsLeft);
        store().clearUnpinnedHistory();
        ASSERT_TRUE(settle());
    }
}

// Quitting writes what the user did before it: the queued copy, the pin and the clear are in
// the file when the history has closed.
TEST_F(ClearRace, QuittingWritesTheQueuedOperationsBeforeTheHistoryCloses)
{
    ASSERT_TRUE(copyText(QStringLiteral("kept")));
    ASSERT_TRUE(copyText(QStringLiteral("loose")));
    const ClipboardItemRecord kept = *listed(QStringLiteral("kept"));
    {
        WriterHold hold(store().database().dbWriter());
        copyTextWithoutWaiting(QStringLiteral("copied at quit"));
        store().togglePin(kept);
        store().clearUnpinnedHistory();
        copyTextWithoutWaiting(QStringLiteral("copied last"));
        EXPECT_FALSE(hold.timedOut()) << "the main thread waited for the writer";
        hold.release();
        m_store.reset();
    }
    EXPECT_EQ(describe(storedItems()), (QStringList{QStringLiteral("copied last"), QStringLiteral("kept pinned")}));
}

}  // namespace
}  // namespace tessarine
