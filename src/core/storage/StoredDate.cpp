#include "core/storage/StoredDate.h"

#include "core/storage/StorageError.h"

#include <cstdio>

namespace tessarine {

namespace {

constexpr qint64 kMsecsPerDay = 86'400'000;
constexpr qint64 kUnixEpochJulianDay = 2440588;  // QDate(1970, 1, 1).toJulianDay()

// Reads exactly `width` ASCII digits starting at `position`.
std::optional<int> digits(std::string_view text, size_t position, size_t width)
{
    if (position + width > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = position; i < position + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string StoredDate::toText(const QDateTime& date)
{
    if (!date.isValid())
        throw StorageError("Cannot store an invalid date");
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", day.year(),
                                     day.month(), day.day(), time.hour(), time.minute(), time.second(), time.msec());
    return std::string(buffer, size_t(length));
}

std::optional<QDateTime> StoredDate::fromText(std::string_view text)
{
    if (text.size() != 19 && text.size() != 23)
        return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    std::optional<int> msec = 0;
    if (text.size() == 23)
        msec = text[19] == '.' ? digits(text, 20, 3) : std::nullopt;
    if (!year || !month || !day || !hour || !minute || !second || !msec)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second, *msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Built from milliseconds: a local-time constructor could shift times in a DST gap.
    const qint64 msecs = (date.toJulianDay() - kUnixEpochJulianDay) * kMsecsPerDay + time.msecsSinceStartOfDay();
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

QDateTime StoredDate::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

}  // namespace tessarine
