#include "core/storage/CharacterPairs.h"

#include "core/storage/StorageError.h"

#include <SQLiteCpp/Database.h>

#include <sqlite3.h>

#include <array>

namespace tessarine {

namespace {

// How many bytes a character starting with this byte announces; a stray continuation byte or
// an invalid lead stands alone.
size_t announcedLength(unsigned char lead)
{
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    return 1;
}

// Calls emit(begin, end) for each token of `text` as byte offsets: each character (unless
// `pairsOnly`) and each pair of neighbours.
template <typename Emit>
void forEachToken(std::string_view text, bool pairsOnly, Emit&& emit)
{
    // The byte search ends the text at its first NUL, as LIKE does, so nothing behind it can
    // match; and FTS5 compares its pending terms as C strings, so a NUL in a token would mix
    // two terms up.
    text = text.substr(0, text.find('\0'));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t previousStart = 0;
    bool hasPrevious = false;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const size_t length = announcedLength(bytes[i]);
        ++i;
        while (i < text.size() && i - start < length && (bytes[i] & 0xC0) == 0x80)
            ++i;
        if (!pairsOnly)
            emit(start, i);
        if (hasPrevious)
            emit(previousStart, i);
        previousStart = start;
        hasPrevious = true;
    }
}

bool isOneCharacter(std::string_view text)
{
    size_t count = 0;
    forEachToken(text, true, [&](size_t, size_t) { ++count; });
    return count == 0;
}

// A token with A-Z folded, as LIKE compares them. Two characters take at most 8 bytes.
struct FoldedToken {
    std::array<char, 8> bytes{};
    int size = 0;

    FoldedToken(std::string_view text, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i) {
            const char c = text[i];
            bytes[size_t(size++)] = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        }
    }
};

// The tokenizer keeps no state; every instance is this one.
int dummyInstance = 0;

int createTokenizer(void*, const char**, int, Fts5Tokenizer** out)
{
    *out = reinterpret_cast<Fts5Tokenizer*>(&dummyInstance);
    return SQLITE_OK;
}

void deleteTokenizer(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* data, int size,
             int (*token)(void*, int, const char*, int, int, int))
{
    const std::string_view text(data, size_t(std::max(size, 0)));
    // A query string of two or more characters stands for its pairs only.
    const bool pairsOnly = (flags & FTS5_TOKENIZE_QUERY) && !isOneCharacter(text);
    int result = SQLITE_OK;
    forEachToken(text, pairsOnly, [&](size_t begin, size_t end) {
        if (result != SQLITE_OK)
            return;
        const FoldedToken folded(text, begin, end);
        result = token(context, 0, folded.bytes.data(), folded.size, int(begin), int(end));
    });
    return result;
}

fts5_api* fts5Of(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

}  // namespace

std::vector<std::string> CharacterPairs::tokens(std::string_view text)
{
    std::vector<std::string> result;
    forEachToken(text, false, [&](size_t begin, size_t end) {
        const FoldedToken folded(text, begin, end);
        result.emplace_back(folded.bytes.data(), size_t(folded.size));
    });
    return result;
}

QString CharacterPairs::matchExpression(const QStringList& words)
{
    std::vector<std::string> quoted;
    const auto add = [&](std::string_view token) {
        std::string text = "\"";
        for (const char c : token) {
            text += c;
            if (c == '"')
                text += '"';
        }
        text += '"';
        for (const std::string& existing : quoted) {
            if (existing == text)
                return;
        }
        quoted.push_back(std::move(text));
    };
    for (const QString& word : words) {
        const QByteArray utf8 = word.toUtf8();
        const std::string_view bytes(utf8.constData(), size_t(utf8.size()));
        const bool one = isOneCharacter(bytes);
        forEachToken(bytes, !one, [&](size_t begin, size_t end) { add(bytes.substr(begin, end - begin)); });
    }
    std::string joined;
    for (const std::string& token : quoted) {
        if (!joined.empty())
            joined += " AND ";
        joined += token;
    }
    return QString::fromStdString(joined);
}

void CharacterPairs::registerOn(SQLite::Database& db)
{
    fts5_api* api = fts5Of(db.getHandle());
    if (!api)
        throw DatabaseError("The full-text module is missing", SQLITE_ERROR, SQLITE_ERROR);
    static fts5_tokenizer tokenizer{&createTokenizer, &deleteTokenizer, &tokenize};
    const int result = api->xCreateTokenizer(api, tokenizerName, nullptr, &tokenizer, nullptr);
    if (result != SQLITE_OK)
        throw DatabaseError("The search tokenizer cannot be registered", result, result);
}

}  // namespace tessarine
