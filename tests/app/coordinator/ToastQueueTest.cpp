#include "app/coordinator/ToastQueue.h"
#include "platform/fake/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

class ToastQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&m_queue, &ToastQueue::expired, [this](const QString& text) { m_expired.append(text); });
    }

    FakeClock m_clock;
    ToastQueue m_queue{m_clock, 2600};
    QStringList m_expired;
};

TEST_F(ToastQueueTest, AShowingExpiresAfterItsTimeByTheClock)
{
    m_queue.add(QStringLiteral("hello"));
    m_clock.advance(2);
    m_queue.expireDue();
    EXPECT_TRUE(m_expired.isEmpty());
    m_clock.advance(1);
    m_queue.expireDue();
    EXPECT_EQ(m_expired, QStringList{QStringLiteral("hello")});
    EXPECT_EQ(m_queue.pendingCount(), 0);
    m_queue.expireDue();
    EXPECT_EQ(m_expired.size(), 1) << "reported once";
}

TEST_F(ToastQueueTest, EachShowingKeepsItsOwnTime)
{
    m_queue.add(QStringLiteral("first"));
    m_clock.advance(2);
    m_queue.add(QStringLiteral("second"));
    m_clock.advance(1);
    m_queue.expireDue();
    EXPECT_EQ(m_expired, QStringList{QStringLiteral("first")});
    m_clock.advance(1);
    m_queue.expireDue();
    EXPECT_EQ(m_expired, QStringList{QStringLiteral("first")}) << "the second runs 2.6 s from its own showing";
    m_clock.advance(1);
    m_queue.expireDue();
    EXPECT_EQ(m_expired, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(ToastQueueTest, TheSameTextTwiceExpiresOnceForEachShowing)
{
    m_queue.add(QStringLiteral("same"));
    m_clock.advance(2);
    m_queue.add(QStringLiteral("same"));
    m_clock.advance(1);
    m_queue.expireDue();
    EXPECT_EQ(m_expired, QStringList{QStringLiteral("same")}) << "the first showing ends first";
    EXPECT_EQ(m_queue.pendingCount(), 1);
}

TEST_F(ToastQueueTest, AReceiverMayShowAnotherToastWhileOneExpires)
{
    QObject::connect(&m_queue, &ToastQueue::expired, [this](const QString& text) {
        if (text == QStringLiteral("a"))
            m_queue.add(QStringLiteral("b"));
    });
    m_queue.add(QStringLiteral("a"));
    m_clock.advance(3);
    m_queue.expireDue();
    EXPECT_EQ(m_queue.pendingCount(), 1);
    m_clock.advance(3);
    m_queue.expireDue();
    EXPECT_EQ(m_expired, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(ToastQueueTimer, TheTimerExpiresAShowingByItself)
{
    // A clock that follows the wall clock, so that the real timer finds the showing due.
    class WallClock final : public Clock {
    public:
        QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    };
    WallClock clock;
    ToastQueue queue(clock, 50);
    QStringList expired;
    QObject::connect(&queue, &ToastQueue::expired, [&](const QString& text) { expired.append(text); });
    queue.add(QStringLiteral("goes"));
    EXPECT_TRUE(waitFor([&] { return !expired.isEmpty(); }));
    EXPECT_EQ(expired, QStringList{QStringLiteral("goes")});
}

}  // namespace
}  // namespace tessarine
