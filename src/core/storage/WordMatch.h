#pragma once

#include <string_view>

namespace SQLite {
class Database;
}

namespace tessarine {

/// The test behind the list's short words: what `text LIKE '%word%' ESCAPE '\'` (the word's
/// own '\', '%' and '_' escaped) finds, as a plain byte search instead of a pattern walk.
class WordMatch final {
public:
    WordMatch() = delete;

    /// The SQL function `tessarine_contains(text, word)`: 1 when contains(text, word), else 0;
    /// a NULL text is searched as empty, a NULL word is in no text.
    static constexpr const char* functionName = "tessarine_contains";

    /// Whether LIKE would find `word` in `text` (both UTF-8): ASCII letters match either case,
    /// every other character only itself, and the text ends at its first NUL, as LIKE reads it.
    /// Equal to LIKE for valid UTF-8 and a word without NUL and without U+FFFD to U+FFFF, which
    /// LIKE takes for one another (see isExact).
    static bool contains(std::string_view text, std::string_view word);

    /// Whether contains() answers as LIKE does for this word in every valid UTF-8 text.
    static bool isExact(std::string_view word);

    /// Makes the SQL function available on the connection.
    static void registerOn(SQLite::Database& db);
};

}  // namespace tessarine
