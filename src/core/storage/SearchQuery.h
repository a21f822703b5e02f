#pragma once

#include "core/models/ClipboardModels.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace SQLite {
class Statement;
}

namespace tessarine {

/// The one statement behind the history list: words of three or more user-perceived
/// characters go through the trigram full-text index, shorter ones through a pattern clause,
/// all ANDed with the filters, newest use first. The typed text is only ever bound as data.
struct SearchQuery {
    using Argument = std::variant<QString, qint64>;

    /// Distinct words searched for at most; the ones after are ignored.
    static constexpr qsizetype maxWords = 64;

    /// How the row-id statement reaches its rows.
    enum class Access {
        /// As SQLite plans it.
        planner,
        /// Down the last-use index that fits the filters, newest first, testing each row,
        /// until the limit is reached: for words that many items contain.
        newestFirst,
        /// From the index matches, sorting only their dates: for rare words.
        matchesFirst,
    };

    /// The whole statement: every column of the matching rows.
    std::string sql;
    std::vector<Argument> arguments;
    /// The full-text match expression when the query has long words.
    std::optional<QString> fullTextMatch;

    /// The character-pair match expression of the short words that the byte search tests.
    std::optional<QString> characterPairsMatch;

    /// The arguments of rowIDSql(): the same, but the bare word where a short word is tested
    /// by byte search.
    std::vector<Argument> rowIDArguments;

    /// The same rows, order and limit as `sql`, yielding only row ids, so that no payload is
    /// read or sorted for a row that is not returned; short words are tested by byte search
    /// where it finds what LIKE finds (see WordMatch), and only in the items the index of
    /// character pairs names (see CharacterPairs).
    std::string rowIDSql(Access access) const;

    /// Binds `arguments` to the statement's parameters, in order from the first.
    static void bind(SQLite::Statement& statement, const std::vector<Argument>& arguments);

    static SearchQuery build(const QString& query, std::optional<ClipboardItemKind> kind,
                             const std::optional<QString>& pinboardID, bool pinnedOnly,
                             const std::optional<QString>& sourceBundleID, qint64 limit);

    /// The query trimmed and split at any white space, control characters removed, empty
    /// pieces dropped.
    static QStringList words(const QString& query);
    /// Words of three or more user-perceived characters (extended grapheme clusters).
    static bool isLongWord(const QString& word);
    /// Each word quoted as one FTS5 string (inner quotes doubled), joined with " AND ".
    static QString matchExpression(const QStringList& longWords);
    /// The word as a LIKE pattern with '\' as escape: literal '\', '%' and '_', wrapped in '%'.
    static QString likePattern(const QString& word);

private:
    std::string m_condition;
    std::string m_rowIDCondition;
    /// The last-use index that serves the filters' order: by kind, pinned only, or all.
    const char* m_orderIndex = nullptr;
    bool m_plannerOnly = false;
};

}  // namespace tessarine
