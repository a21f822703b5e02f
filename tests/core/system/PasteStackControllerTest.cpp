#include "core/system/PasteStackController.h"

#include "support/RecordPrinters.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

ClipboardItemRecord record(const QString& id, const QString& text = QString())
{
    ClipboardItemRecord r;
    r.id = id;
    r.textPreview = text.isEmpty() ? id : text;
    return r;
}

QStringList ids(const QList<ClipboardItemRecord>& queue)
{
    QStringList result;
    for (const auto& r : queue)
        result.append(r.id);
    return result;
}

class PasteStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        stack.setOnChange([this] { ++changes; });
    }

    PasteStackController stack;
    int changes = 0;
};

TEST_F(PasteStack, StartsIdleFirstInFirstOutAndEmpty)
{
    PasteStackController fresh;
    EXPECT_FALSE(fresh.isCollecting());
    EXPECT_EQ(fresh.direction(), PasteStackDirection::fifo);
    EXPECT_TRUE(fresh.queue().isEmpty());
    EXPECT_FALSE(fresh.onChange());
}

TEST_F(PasteStack, PopOnEmptyQueueReturnsNothingAndDoesNotReport)
{
    EXPECT_EQ(stack.popNext(), std::nullopt);
    EXPECT_EQ(changes, 0);
}

TEST_F(PasteStack, ReenqueuedItemMovesToTheEnd)
{
    stack.enqueue(record("A"));
    stack.enqueue(record("B"));
    stack.enqueue(record("C"));
    stack.enqueue(record("A"));
    EXPECT_EQ(ids(stack.queue()), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(changes, 4);
}

TEST_F(PasteStack, ReenqueuedItemKeepsTheNewerCopy)
{
    stack.enqueue(record("A", "old"));
    stack.enqueue(record("A", "new"));
    ASSERT_EQ(stack.queue().size(), 1);
    EXPECT_EQ(stack.queue().first().textPreview, QStringLiteral("new"));
}

struct PopCase {
    const char* name;
    bool lifo;
    QStringList popped;
    friend void PrintTo(const PopCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class PasteStackPopOrder : public PasteStack, public ::testing::WithParamInterface<PopCase> {};

TEST_P(PasteStackPopOrder, PopsFromTheEndTheDirectionNames)
{
    stack.enqueue(record("A"));
    stack.enqueue(record("B"));
    stack.enqueue(record("C"));
    stack.enqueue(record("A"));
    if (GetParam().lifo)
        stack.toggleDirection();
    QStringList popped;
    while (auto next = stack.popNext())
        popped.append(next->id);
    EXPECT_EQ(popped, GetParam().popped);
}

INSTANTIATE_TEST_SUITE_P(All, PasteStackPopOrder,
                         ::testing::Values(PopCase{"fifo", false, {"B", "C", "A"}},
                                           PopCase{"lifo", true, {"A", "C", "B"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasteStack, PopReportsOncePerRemovedRecord)
{
    stack.enqueue(record("A"));
    changes = 0;
    ASSERT_TRUE(stack.popNext());
    EXPECT_EQ(changes, 1);
}

TEST_F(PasteStack, SettingCollectingTwiceReportsOnce)
{
    stack.setCollecting(true);
    stack.setCollecting(true);
    EXPECT_TRUE(stack.isCollecting());
    EXPECT_EQ(changes, 1);
}

TEST_F(PasteStack, ToggleCollectingAlwaysReports)
{
    stack.toggleCollecting();
    EXPECT_TRUE(stack.isCollecting());
    stack.toggleCollecting();
    EXPECT_FALSE(stack.isCollecting());
    EXPECT_EQ(changes, 2);
}

TEST_F(PasteStack, TogglingDirectionTwiceRestoresFifoAndReportsTwice)
{
    stack.toggleDirection();
    EXPECT_EQ(stack.direction(), PasteStackDirection::lifo);
    stack.toggleDirection();
    EXPECT_EQ(stack.direction(), PasteStackDirection::fifo);
    EXPECT_EQ(changes, 2);
}

TEST_F(PasteStack, SwitchingDirectionKeepsTheQueueOrder)
{
    stack.enqueue(record("A"));
    stack.enqueue(record("B"));
    stack.toggleDirection();
    EXPECT_EQ(ids(stack.queue()), (QStringList{"A", "B"}));
}

TEST_F(PasteStack, RemovingAnUnqueuedIdReportsAndChangesNothing)
{
    stack.enqueue(record("A"));
    changes = 0;
    stack.remove("Z");
    EXPECT_EQ(ids(stack.queue()), QStringList{"A"});
    EXPECT_EQ(changes, 1);
}

TEST_F(PasteStack, RemoveKeepsTheOrderOfTheOthers)
{
    stack.enqueue(record("A"));
    stack.enqueue(record("B"));
    stack.enqueue(record("C"));
    stack.remove("B");
    EXPECT_EQ(ids(stack.queue()), (QStringList{"A", "C"}));
}

TEST_F(PasteStack, ClearingAnEmptyQueueStillReports)
{
    stack.clear();
    EXPECT_EQ(changes, 1);
    stack.enqueue(record("A"));
    stack.clear();
    EXPECT_TRUE(stack.queue().isEmpty());
    EXPECT_EQ(changes, 3);
}

TEST_F(PasteStack, ReportsAfterTheChangeIsComplete)
{
    QStringList seen;
    stack.setOnChange([&] { seen = ids(stack.queue()); });
    stack.enqueue(record("A"));
    EXPECT_EQ(seen, QStringList{"A"});
}

TEST_F(PasteStack, QueuedRecordsAreCopies)
{
    ClipboardItemRecord r = record("A", "before");
    stack.enqueue(r);
    r.textPreview = QStringLiteral("after");
    EXPECT_EQ(stack.queue().first().textPreview, QStringLiteral("before"));
}

}  // namespace
}  // namespace tessarine
