#include "app/views/history/RelativeTimeText.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

struct AgeCase {
    const char* name;
    qint64 secondsAgo;
    QString text;
    friend void PrintTo(const AgeCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const AgeCase kAges[] = {
    {"now", 0, QStringLiteral("刚刚")},
    {"future", -30, QStringLiteral("刚刚")},
    {"underAMinute", 59, QStringLiteral("刚刚")},
    {"oneMinute", 60, QStringLiteral("1 分钟前")},
    {"threeMinutes", 3 * 60 + 59, QStringLiteral("3 分钟前")},
    {"almostAnHour", 59 * 60 + 59, QStringLiteral("59 分钟前")},
    {"oneHour", 3600, QStringLiteral("1 小时前")},
    {"almostADay", 23 * 3600 + 3599, QStringLiteral("23 小时前")},
    {"yesterday", 24 * 3600, QStringLiteral("昨天")},
    {"twoDays", 2 * 86400, QStringLiteral("2 天前")},
    {"oneWeek", 7 * 86400, QStringLiteral("1 周前")},
    {"fourWeeks", 29 * 86400, QStringLiteral("4 周前")},
    {"oneMonth", 30 * 86400, QStringLiteral("1 个月前")},
    {"elevenMonths", 364 * 86400, QStringLiteral("12 个月前")},
    {"oneYear", 365 * 86400, QStringLiteral("1 年前")},
};

class RelativeTimes : public ::testing::TestWithParam<AgeCase> {};

TEST_P(RelativeTimes, ReadInChinese)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    EXPECT_EQ(RelativeTimeText::format(now.addSecs(-GetParam().secondsAgo), now), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(All, RelativeTimes, ::testing::ValuesIn(kAges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RelativeTimeText, AnUnknownMomentReadsAsNothing)
{
    EXPECT_TRUE(RelativeTimeText::format(QDateTime(), QDateTime::currentDateTimeUtc()).isEmpty());
}

}  // namespace
}  // namespace tessarine
