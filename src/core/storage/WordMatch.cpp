#include "core/storage/WordMatch.h"

#include "core/storage/StorageError.h"

#include <SQLiteCpp/Database.h>

#include <sqlite3.h>

#include <array>
#include <cstring>

namespace tessarine {

namespace {

// LIKE folds A-Z only; every byte of a multi-byte UTF-8 character is 0x80 or above and stays.
constexpr std::array<unsigned char, 256> kAsciiLower = [] {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = (i >= 'A' && i <= 'Z') ? (unsigned char)(i + ('a' - 'A')) : (unsigned char)(i);
    return table;
}();

bool hasAsciiLetter(std::string_view word)
{
    for (const char c : word) {
        const unsigned char byte = (unsigned char)(c);
        if (kAsciiLower[byte] >= 'a' && kAsciiLower[byte] <= 'z')
            return true;
    }
    return false;
}

// The first place of `word` in `text`, ASCII letters in either case.
const char* findFolded(std::string_view text, std::string_view word)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto* wanted = reinterpret_cast<const unsigned char*>(word.data());
    const unsigned char first = kAsciiLower[wanted[0]];
    const size_t last = text.size() - word.size();
    for (size_t i = 0; i <= last; ++i) {
        if (kAsciiLower[bytes[i]] != first)
            continue;
        size_t j = 1;
        while (j < word.size() && kAsciiLower[bytes[i + j]] == kAsciiLower[wanted[j]])
            ++j;
        if (j == word.size())
            return text.data() + i;
    }
    return nullptr;
}

void containsFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* word = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
    if (!word) {
        sqlite3_result_int(context, 0);
        return;
    }
    const int wordBytes = sqlite3_value_bytes(arguments[1]);
    // Some builds of SQLite find nothing in bytes with LIKE; the same build answers the same here.
    static const bool likeSkipsBytes = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
    if (likeSkipsBytes && sqlite3_value_type(arguments[0]) == SQLITE_BLOB) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int textBytes = text ? sqlite3_value_bytes(arguments[0]) : 0;
    if (!text && sqlite3_value_type(arguments[0]) != SQLITE_NULL) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const bool found = WordMatch::contains(std::string_view(text ? text : "", size_t(textBytes)),
                                           std::string_view(word, size_t(wordBytes)));
    sqlite3_result_int(context, found ? 1 : 0);
}

}  // namespace

bool WordMatch::contains(std::string_view text, std::string_view word)
{
    if (word.empty())
        return true;
    if (word.size() > text.size())
        return false;
    // Every byte of a word that starts with an ASCII character or a UTF-8 lead byte can only
    // match at a character boundary of valid UTF-8, so a byte search is a character search.
    const char* found = hasAsciiLetter(word)
        ? findFolded(text, word)
        : static_cast<const char*>(memmem(text.data(), text.size(), word.data(), word.size()));
    if (!found)
        return false;
    // LIKE stops at the text's first NUL: a match behind one is no match, nor any later one.
    return !memchr(text.data(), 0, size_t(found - text.data()));
}

bool WordMatch::isExact(std::string_view word)
{
    if (word.find('\0') != std::string_view::npos)
        return false;
    // LIKE reads U+FFFE and U+FFFF as U+FFFD, so a word holding any of the three finds more.
    for (size_t i = 0; i + 2 < word.size(); ++i) {
        if ((unsigned char)(word[i]) == 0xEF && (unsigned char)(word[i + 1]) == 0xBF
            && (unsigned char)(word[i + 2]) >= 0xBD)
            return false;
    }
    return true;
}

void WordMatch::registerOn(SQLite::Database& db)
{
    const int result = sqlite3_create_function_v2(db.getHandle(), functionName, 2,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                  &containsFunction, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw DatabaseError("The search function cannot be registered", result, result);
}

}  // namespace tessarine
