#pragma once

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

namespace tessarine {

/// Dates in the database: fixed-width UTC text "yyyy-MM-dd HH:mm:ss.SSS", so that comparing
/// the texts orders the dates, whatever the machine's time zone.
class StoredDate final {
public:
    StoredDate() = delete;

    /// Throws StorageError for an invalid date.
    static std::string toText(const QDateTime& date);
    /// Reads the stored form (milliseconds may be missing); no value for anything else.
    static std::optional<QDateTime> fromText(std::string_view text);
    /// The earliest date the store ever compares against: 0001-01-01 00:00:00.000 UTC.
    static QDateTime distantPast();
};

}  // namespace tessarine
