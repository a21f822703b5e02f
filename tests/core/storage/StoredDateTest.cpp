#include "core/storage/StoredDate.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace tessarine;
using namespace tessarine::testing;

namespace {

TEST(StoredDateTest, WritesFixedWidthUtcTextWithMilliseconds)
{
    EXPECT_EQ(StoredDate::toText(utc(2025, 1, 2, 3, 4, 5, 6)), "2025-01-02 03:04:05.006");
    EXPECT_EQ(StoredDate::toText(utc(999, 12, 31, 23, 59, 59, 999)), "0999-12-31 23:59:59.999");
}

TEST(StoredDateTest, LastMillisecondOfADayIsStoredAsThatDayInEveryTimeZone)
{
    for (const char* zone :
         {"UTC", "Pacific/Kiritimati", "America/Los_Angeles", "Asia/Shanghai", "Pacific/Pago_Pago"}) {
        SCOPED_TRACE(zone);
        TimeZoneOverride override(zone);
        const QDateTime local = utc(2024, 2, 29, 23, 59, 59, 999).toLocalTime();
        EXPECT_EQ(StoredDate::toText(local), "2024-02-29 23:59:59.999");
    }
}

TEST(StoredDateTest, ReadsBackTheSameInstant)
{
    const QDateTime date = utc(2025, 6, 30, 12, 34, 56, 789);
    const auto read = StoredDate::fromText(StoredDate::toText(date));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, date);
    EXPECT_EQ(read->timeSpec(), Qt::UTC);
}

TEST(StoredDateTest, ReadsATimeThatDoesNotExistInTheLocalZone)
{
    TimeZoneOverride override("America/New_York");
    // 02:30 on this day is skipped by the local clock, but it is a UTC time here.
    const auto read = StoredDate::fromText("2025-03-09 02:30:00.000");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, utc(2025, 3, 9, 2, 30));
}

TEST(StoredDateTest, ReadsTextWithoutMilliseconds)
{
    EXPECT_EQ(StoredDate::fromText("2025-01-02 03:04:05"), utc(2025, 1, 2, 3, 4, 5));
}

TEST(StoredDateTest, RefusesTextThatIsNoStoredDate)
{
    for (const char* text : {"", "yesterday", "2025-13-01 00:00:00.000", "2025-02-30 00:00:00.000",
                             "2025-01-01 24:00:00.000", "2025-01-01 00:00:00,000", "2025/01/01 00:00:00.000",
                             "2025-01-01 00:00:00.0000", "+025-01-01 00:00:00.000"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StoredDate::fromText(text), std::nullopt);
    }
}

TEST(StoredDateTest, InvalidDateCannotBeStored)
{
    EXPECT_THROW(StoredDate::toText(QDateTime()), StorageError);
}

}  // namespace
