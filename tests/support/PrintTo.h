#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest-printers.h>

// Readable failure messages for Qt values.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "QByteArray(" << b.size() << " bytes: " << b.left(64).toHex().toStdString() << ")";
}
QT_END_NAMESPACE

namespace tessarine::testing {

// A table case's name as text, in whichever string type the table keeps it.
inline std::string caseName(const char* name)
{
    return name ? std::string(name) : std::string("(unnamed)");
}
inline std::string caseName(std::string_view name)
{
    return std::string(name);
}
inline std::string caseName(const std::string& name)
{
    return name;
}
inline std::string caseName(const QString& name)
{
    return name.toStdString();
}
inline std::string caseName(QLatin1StringView name)
{
    return name.toString().toStdString();
}
inline std::string caseName(const QByteArray& name)
{
    return name.toStdString();
}

// `text` on one line and short: --gtest_list_tests prints a case on one line, and ctest reads
// the test names from that list.
inline std::string oneLine(const std::string& text)
{
    constexpr std::size_t kLongest = 80;
    std::string line;
    for (const char c : text) {
        if (line.size() >= kLongest && (static_cast<unsigned char>(c) & 0xc0) != 0x80)
            return line + "...";
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\t')
            line += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            line += "\\x" + QByteArray(1, c).toHex().toStdString();
        else
            line += c;
    }
    return line;
}

// Writes a table case as its name, then the inputs that tell it apart: `name (input, input)`.
// A table's case struct calls it from a hidden friend PrintTo, which gtest finds by ADL and
// uses in --gtest_list_tests and failure messages instead of the struct's raw bytes.
template <typename Name, typename... Inputs>
void printCase(std::ostream* os, const Name& name, const Inputs&... inputs)
{
    *os << caseName(name);
    if constexpr (sizeof...(Inputs) > 0) {
        const char* separator = " (";
        ((*os << std::exchange(separator, ", ") << oneLine(::testing::PrintToString(inputs))), ...);
        *os << ')';
    }
}

}  // namespace tessarine::testing
