#include "app/views/stack/PasteStackOverlayView.h"
#include "app/views/stack/PasteStackRow.h"
#include "app/views/stack/StackOrderBadge.h"
#include "app/views/stack/SymbolButton.h"

#include "app/views/ListLayoutFixture.h"
#include "support/PrintTo.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace tessarine {
namespace {

class StackOverlayTest : public ListLayoutTest {
protected:
    void TearDown() override
    {
        m_overlay.reset();
        ListLayoutTest::TearDown();
    }

    PasteStackOverlayView& overlay()
    {
        if (!m_overlay) {
            m_overlay = std::make_unique<PasteStackOverlayView>(store());
            m_overlay->resize(320, 310);
            m_overlay->show();
            waitFor([this] { return m_overlay->isVisible(); });
        }
        return *m_overlay;
    }

    /// Queues three items "one", "two", "three", in that order.
    void queueThree()
    {
        for (const QString& text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
            const ClipboardItemRecord item = addText(text);
            store().pasteStack().enqueue(item);
        }
    }

    QStringList titles()
    {
        QStringList found;
        for (PasteStackRow* row : overlay().rows())
            found << row->title();
        return found;
    }

    QList<int> numbers()
    {
        QList<int> found;
        for (PasteStackRow* row : overlay().rows())
            found << row->position() + 1;
        return found;
    }

    /// The title of the one highlighted row; empty when none, "several" when more.
    QString highlighted()
    {
        QStringList next;
        for (PasteStackRow* row : overlay().rows()) {
            if (row->isNext())
                next << row->title();
        }
        return next.size() > 1 ? QStringLiteral("several") : next.value(0);
    }

    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    std::unique_ptr<PasteStackOverlayView> m_overlay;
};

TEST_F(StackOverlayTest, AnEmptyQueueTellsWhetherItIsCollectingAndOffersNoQueueButtons)
{
    overlay();
    EXPECT_TRUE(overlay().showsEmptyState());
    EXPECT_EQ(overlay().emptyStateText(), QStringLiteral("队列为空"));
    EXPECT_FALSE(overlay().statusDotIsCollecting());
    EXPECT_FALSE(overlay().collectCheckBox()->isChecked());

    store().pasteStack().setCollecting(true);
    EXPECT_TRUE(overlay().showsEmptyState());
    EXPECT_EQ(overlay().emptyStateText(), QStringLiteral("正在收集：复制任意内容即可入栈"));
    EXPECT_TRUE(overlay().statusDotIsCollecting());
    EXPECT_TRUE(overlay().collectCheckBox()->isChecked());
    EXPECT_FALSE(overlay().clearButton()->isVisible());
    EXPECT_FALSE(overlay().pasteNextButton()->isVisible());
    EXPECT_EQ(overlay().collectCheckBox()->text(), QStringLiteral("自动入栈复制项"));
}

TEST_F(StackOverlayTest, TheNextItemIsHighlightedForBothOrdersWhileNumbersKeepQueueOrder)
{
    queueThree();
    overlay();
    EXPECT_FALSE(overlay().showsEmptyState());
    EXPECT_EQ(titles(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(overlay().orderBadge()->text(), QStringLiteral("顺序 FIFO"));
    EXPECT_EQ(highlighted(), QStringLiteral("one"));

    click(overlay().orderBadge());
    EXPECT_EQ(store().stackDirection(), PasteStackDirection::lifo);
    EXPECT_EQ(overlay().orderBadge()->text(), QStringLiteral("逆序 LIFO"));
    EXPECT_EQ(highlighted(), QStringLiteral("three"));
    EXPECT_EQ(titles(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));

    click(overlay().orderBadge());
    EXPECT_EQ(highlighted(), QStringLiteral("one"));
}

struct RemovalCase {
    const char* name;
    PasteStackDirection direction;
    QString removed;
    QString nextAfter;
    friend void PrintTo(const RemovalCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class StackOverlayRemoval : public StackOverlayTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(StackOverlayRemoval, RemovingTheHighlightedRowMovesTheHighlightToTheNewEnd)
{
    queueThree();
    if (GetParam().direction == PasteStackDirection::lifo)
        store().pasteStack().toggleDirection();
    overlay();
    PasteStackRow* target = nullptr;
    for (PasteStackRow* row : overlay().rows()) {
        if (row->title() == GetParam().removed)
            target = row;
    }
    ASSERT_NE(target, nullptr);
    click(target->removeButton());
    EXPECT_FALSE(titles().contains(GetParam().removed));
    EXPECT_EQ(titles().size(), 2);
    EXPECT_EQ(highlighted(), GetParam().nextAfter);
    EXPECT_EQ(numbers(), (QList<int>{1, 2}));
}

const RemovalCase kRemovalCases[] = {
    {"fifoFirst", PasteStackDirection::fifo, QStringLiteral("one"), QStringLiteral("two")},
    {"lifoLast", PasteStackDirection::lifo, QStringLiteral("three"), QStringLiteral("two")},
    {"fifoMiddle", PasteStackDirection::fifo, QStringLiteral("two"), QStringLiteral("one")},
};
INSTANTIATE_TEST_SUITE_P(All, StackOverlayRemoval, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StackOverlayTest, ADirectionalControlInATitleShowsAsAVisibleMark)
{
    store().pasteStack().enqueue(addText(QStringLiteral("invoice\u202Egnp.exe")));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("invoice\uFFFDgnp.exe")});
}

TEST_F(StackOverlayTest, RemovingTheOnlyRowShowsTheEmptyState)
{
    store().pasteStack().enqueue(addText(QStringLiteral("only")));
    overlay();
    ASSERT_EQ(overlay().rows().size(), 1);
    click(overlay().rows().first()->removeButton());
    EXPECT_TRUE(overlay().rows().isEmpty());
    EXPECT_TRUE(overlay().showsEmptyState());
    EXPECT_FALSE(overlay().pasteNextButton()->isVisible());
}

TEST_F(StackOverlayTest, TheCheckBoxSwitchesCollectingWithoutShowingOrHidingThePanel)
{
    attachWindows();
    overlay();
    click(overlay().collectCheckBox());
    EXPECT_TRUE(store().isStackCollecting());
    EXPECT_FALSE(m_stackPanel.isVisible()) << "ticking does not show the panel";

    m_stackPanel.orderFrontRegardless();
    click(overlay().collectCheckBox());
    EXPECT_FALSE(store().isStackCollecting());
    EXPECT_TRUE(m_stackPanel.isVisible()) << "unticking leaves the panel open";
}

TEST_F(StackOverlayTest, CloseStopsCollectingAndHidesThePanelButKeepsTheQueue)
{
    attachWindows();
    queueThree();
    store().pasteStack().setCollecting(true);
    m_stackPanel.orderFrontRegardless();
    overlay();
    click(overlay().closeButton());
    EXPECT_FALSE(store().isStackCollecting());
    EXPECT_FALSE(m_stackPanel.isVisible());
    EXPECT_EQ(store().stackItems().size(), 3);
    EXPECT_EQ(titles(), (QStringList{"one", "two", "three"}));
}

TEST_F(StackOverlayTest, ClearEmptiesTheQueue)
{
    queueThree();
    overlay();
    click(overlay().clearButton());
    EXPECT_TRUE(store().stackItems().isEmpty());
    EXPECT_TRUE(overlay().showsEmptyState());
    EXPECT_FALSE(overlay().clearButton()->isVisible());
}

struct PasteNextCase {
    const char* name;
    PasteStackDirection direction;
    QByteArray pasted;
    QStringList left;
    friend void PrintTo(const PasteNextCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class StackOverlayPasteNext : public StackOverlayTest, public ::testing::WithParamInterface<PasteNextCase> {};

TEST_P(StackOverlayPasteNext, PastesAndRemovesExactlyTheHighlightedItem)
{
    attachWindows();
    queueThree();
    if (GetParam().direction == PasteStackDirection::lifo)
        store().pasteStack().toggleDirection();
    overlay();
    const auto outcome = awaitPaste([&] { click(overlay().pasteNextButton()); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), GetParam().pasted);
    EXPECT_EQ(titles(), GetParam().left);
}

const PasteNextCase kPasteNextCases[] = {
    {"fifo", PasteStackDirection::fifo, QByteArray("one"), {"two", "three"}},
    {"lifo", PasteStackDirection::lifo, QByteArray("three"), {"one", "two"}},
};
INSTANTIATE_TEST_SUITE_P(All, StackOverlayPasteNext, ::testing::ValuesIn(kPasteNextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StackOverlayTest, FollowsTheQueueLiveAndKeepsEachItemsRow)
{
    attachWindows();
    store().pasteStack().setCollecting(true);
    overlay();
    const ClipboardItemRecord first = addText(QStringLiteral("first"));
    store().pushToPasteStack(first);
    ASSERT_EQ(overlay().rows().size(), 1);
    PasteStackRow* firstRow = overlay().rows().first();

    // A copy made while collecting joins the queue by itself.
    copyText(QStringLiteral("copied meanwhile"));
    ASSERT_EQ(titles(), (QStringList{"first", "copied meanwhile"}));
    EXPECT_EQ(overlay().rows().first(), firstRow) << "an item keeps its row";

    store().pushToPasteStack(first);  // queued again: moves to the end
    EXPECT_EQ(titles(), (QStringList{"copied meanwhile", "first"}));
    EXPECT_EQ(overlay().rows().last(), firstRow);
    EXPECT_EQ(highlighted(), QStringLiteral("copied meanwhile"));
}

TEST_F(StackOverlayTest, NoControlTakesTheKeyboard)
{
    queueThree();
    overlay();
    for (QWidget* widget : overlay().findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->metaObject()->className();
        }
    }
    EXPECT_EQ(overlay().focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace tessarine
