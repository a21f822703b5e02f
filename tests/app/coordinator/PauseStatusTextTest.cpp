#include "app/coordinator/PauseStatusText.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

const QDateTime kNow = QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);

struct PauseCase {
    const char* name;
    bool manual;
    std::optional<qint64> secondsLeft;
    std::optional<QString> text;
    friend void PrintTo(const PauseCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class PauseStatusTextTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseStatusTextTest, ShowsTheBannerForThePause)
{
    const PauseCase& c = GetParam();
    std::optional<QDateTime> until;
    if (c.secondsLeft)
        until = kNow.addSecs(*c.secondsLeft);
    EXPECT_EQ(pauseStatusText(c.manual, until, kNow), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseStatusTextTest,
    ::testing::Values(PauseCase{"notPaused", false, std::nullopt, std::nullopt},
                      PauseCase{"manual", true, std::nullopt, QStringLiteral("已暂停监听（手动恢复）")},
                      PauseCase{"manualWinsOverTimed", true, 600, QStringLiteral("已暂停监听（手动恢复）")},
                      PauseCase{"fifteenMinutes", false, 15 * 60, QStringLiteral("隐身暂停中（剩余 15 分钟）")},
                      PauseCase{"roundedUp", false, 61, QStringLiteral("隐身暂停中（剩余 2 分钟）")},
                      PauseCase{"atLeastOne", false, 30, QStringLiteral("隐身暂停中（剩余 1 分钟）")},
                      PauseCase{"fiftyNineMinutesOneSecond", false, 59 * 60 + 1,
                                QStringLiteral("隐身暂停中（剩余 60 分钟）")},
                      PauseCase{"runOutNow", false, 0, std::nullopt}, PauseCase{"inThePast", false, -5, std::nullopt}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
