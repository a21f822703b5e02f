#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <optional>

namespace tessarine {

/// How record values reach the file: text as UTF-8 TEXT, integers and Booleans as INTEGER,
/// bytes as BLOB, dates as their fixed-width UTC text, absent values as NULL.
class SqlValues final {
public:
    SqlValues() = delete;

    static void bind(SQLite::Statement& statement, int index, const QString& text);
    static void bind(SQLite::Statement& statement, int index, const QByteArray& bytes);
    static void bind(SQLite::Statement& statement, int index, qint64 value);
    static void bind(SQLite::Statement& statement, int index, bool value);
    static void bind(SQLite::Statement& statement, int index, const QDateTime& date);

    template <typename T>
    static void bind(SQLite::Statement& statement, int index, const std::optional<T>& value)
    {
        if (value)
            bind(statement, index, *value);
        else
            statement.bind(index);
    }

    // Readers of one column of the current row; `name` only words the DecodingError that a
    // NULL in a required column or a malformed value raises.
    static QString text(const SQLite::Column& column, const char* name);
    static std::optional<QString> optionalText(const SQLite::Column& column);
    static qint64 integer(const SQLite::Column& column, const char* name);
    static std::optional<qint64> optionalInteger(const SQLite::Column& column);
    static bool boolean(const SQLite::Column& column, const char* name);
    static std::optional<QByteArray> optionalBytes(const SQLite::Column& column);
    static QDateTime date(const SQLite::Column& column, const char* name);

    /// Index of a named result column; DecodingError when the row has no such column.
    static int columnIndex(const SQLite::Statement& statement, const char* name);
};

}  // namespace tessarine
