#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace SQLite {
class Database;
}

namespace tessarine {

/// The index behind the list's one- and two-character words: a full-text table whose tokens
/// are every character of the searched text and every pair of neighbouring characters, with
/// A-Z folded to a-z as LIKE folds them. An item holding a word holds all of the word's
/// pairs (or, for one character, the character), so the index names every item the byte
/// search can find, and only few others; the byte search then confirms each.
class CharacterPairs final {
public:
    CharacterPairs() = delete;

    /// The tokenizer's name in "tokenize=".
    static constexpr const char* tokenizerName = "tessarine_pairs";

    /// The tokens of `text` up to its first NUL: each character, then each pair of neighbours,
    /// in text order. A character is a lead byte with at most the continuation bytes it
    /// announces, or one stray byte, so that any byte string splits the same way wherever a
    /// word matches it.
    static std::vector<std::string> tokens(std::string_view text);

    /// The match expression that names every item holding all of `words` (valid UTF-8 words,
    /// none empty): one quoted token per character of a one-character word and per pair of
    /// neighbours of a longer one, joined with " AND ".
    static QString matchExpression(const QStringList& words);

    /// Makes the tokenizer available on the connection; every connection that writes items
    /// or searches the index needs it.
    static void registerOn(SQLite::Database& db);
};

}  // namespace tessarine
