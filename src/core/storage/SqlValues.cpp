#include "core/storage/SqlValues.h"

#include "core/storage/StorageError.h"
#include "core/storage/StoredDate.h"

#include <SQLiteCpp/Exception.h>

#include <limits>
#include <string_view>

namespace tessarine {

namespace {

[[noreturn]] void failColumn(const char* name, const char* problem)
{
    throw DecodingError(std::string("Unreadable row: column ") + name + " " + problem);
}

void requirePresent(const SQLite::Column& column, const char* name)
{
    if (column.isNull())
        failColumn(name, "is NULL");
}

}  // namespace

void SqlValues::bind(SQLite::Statement& statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Never a null pointer: SQLite would bind NULL instead of the empty text.
    statement.bind(index, std::string(utf8.constData(), size_t(utf8.size())));
}

void SqlValues::bind(SQLite::Statement& statement, int index, const QByteArray& bytes)
{
    if (bytes.size() > std::numeric_limits<int>::max())
        throw StorageError("A value is too large for the database");
    static const char empty = 0;
    statement.bind(index, bytes.isEmpty() ? static_cast<const void*>(&empty) : bytes.constData(), int(bytes.size()));
}

void SqlValues::bind(SQLite::Statement& statement, int index, qint64 value)
{
    statement.bind(index, int64_t(value));
}

void SqlValues::bind(SQLite::Statement& statement, int index, bool value)
{
    statement.bind(index, int32_t(value ? 1 : 0));
}

void SqlValues::bind(SQLite::Statement& statement, int index, const QDateTime& date)
{
    statement.bind(index, StoredDate::toText(date));
}

QString SqlValues::text(const SQLite::Column& column, const char* name)
{
    requirePresent(column, name);
    return QString::fromUtf8(column.getText(), column.getBytes());
}

std::optional<QString> SqlValues::optionalText(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return QString::fromUtf8(column.getText(), column.getBytes());
}

qint64 SqlValues::integer(const SQLite::Column& column, const char* name)
{
    requirePresent(column, name);
    return column.getInt64();
}

std::optional<qint64> SqlValues::optionalInteger(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return column.getInt64();
}

bool SqlValues::boolean(const SQLite::Column& column, const char* name)
{
    requirePresent(column, name);
    return column.getInt64() != 0;
}

std::optional<QByteArray> SqlValues::optionalBytes(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    const void* data = column.getBlob();
    const int size = column.getBytes();
    if (size == 0)
        return QByteArray("");
    return QByteArray(static_cast<const char*>(data), size);
}

QDateTime SqlValues::date(const SQLite::Column& column, const char* name)
{
    requirePresent(column, name);
    const auto parsed = StoredDate::fromText(std::string_view(column.getText(), size_t(column.getBytes())));
    if (!parsed)
        failColumn(name, "is not a stored date");
    return *parsed;
}

int SqlValues::columnIndex(const SQLite::Statement& statement, const char* name)
{
    try {
        return statement.getColumnIndex(name);
    } catch (const SQLite::Exception&) {
        failColumn(name, "is missing");
    }
}

}  // namespace tessarine
