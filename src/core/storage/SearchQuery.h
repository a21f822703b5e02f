#pragma once

#include "core/models/ClipboardModels.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessarine {

/// The one statement behind the history list: words of three or more user-perceived
/// characters go through the trigram full-text index, shorter ones through a pattern clause,
/// all ANDed with the filters, newest use first. The typed text is only ever bound as data.
struct SearchQuery {
    using Argument = std::variant<QString, qint64>;

    /// Distinct words searched for at most; the ones after are ignored.
    static constexpr qsizetype maxWords = 64;

    std::string sql;
    std::vector<Argument> arguments;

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
};

} // namespace tessarine
