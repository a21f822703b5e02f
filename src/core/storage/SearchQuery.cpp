#include "core/storage/SearchQuery.h"

#include "core/storage/StorageSql.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace tessarine {

namespace {

// SQLite parses "a AND b AND c ..." into a tree as deep as the number of terms and refuses
// trees deeper than 1000. Past this many clauses they are grouped in parentheses instead.
constexpr qsizetype kClausesBeforeGrouping = 64;
constexpr qsizetype kClauseGroupSize = 32;

std::string joinClauses(const std::vector<std::string>& clauses)
{
    std::string joined;
    if (qsizetype(clauses.size()) <= kClausesBeforeGrouping) {
        for (size_t i = 0; i < clauses.size(); ++i) {
            if (i > 0)
                joined += StorageSql::clauseJoiner;
            joined += clauses[i];
        }
        return joined;
    }
    for (size_t group = 0; group < clauses.size(); group += kClauseGroupSize) {
        if (group > 0)
            joined += StorageSql::clauseJoiner;
        joined += '(';
        const size_t end = std::min(clauses.size(), group + size_t(kClauseGroupSize));
        for (size_t i = group; i < end; ++i) {
            if (i > group)
                joined += StorageSql::clauseJoiner;
            joined += clauses[i];
        }
        joined += ')';
    }
    return joined;
}

} // namespace

QStringList SearchQuery::words(const QString& query)
{
    QStringList result;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= query.size(); ++i) {
        const bool boundary = i == query.size() || query.at(i).isSpace();
        if (boundary) {
            if (start >= 0)
                result.append(query.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return result;
}

bool SearchQuery::isLongWord(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count >= 3)
            return true;
    }
    return false;
}

QString SearchQuery::matchExpression(const QStringList& longWords)
{
    QStringList quoted;
    quoted.reserve(longWords.size());
    for (QString word : longWords)
        quoted.append(u'"' + word.replace(u'"', QStringLiteral("\"\"")) + u'"');
    return quoted.join(QStringLiteral(" AND "));
}

QString SearchQuery::likePattern(const QString& word)
{
    QString escaped = word;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

SearchQuery SearchQuery::build(const QString& query, std::optional<ClipboardItemKind> kind,
                               const std::optional<QString>& pinboardID, bool pinnedOnly,
                               const std::optional<QString>& sourceBundleID, qint64 limit)
{
    SearchQuery result;
    std::vector<std::string> clauses;
    if (kind) {
        clauses.emplace_back(StorageSql::kindClause);
        result.arguments.emplace_back(rawValue(*kind));
    }
    if (pinboardID) {
        clauses.emplace_back(StorageSql::pinboardClause);
        result.arguments.emplace_back(*pinboardID);
    }
    if (pinnedOnly)
        clauses.emplace_back(StorageSql::pinnedOnlyClause);
    if (sourceBundleID) {
        clauses.emplace_back(StorageSql::sourceClause);
        result.arguments.emplace_back(*sourceBundleID);
    }

    // All words must match, so a repeated word adds nothing but statement size.
    QStringList longWords;
    QStringList shortWords;
    QSet<QString> seen;
    for (const QString& word : words(query)) {
        if (seen.contains(word))
            continue;
        seen.insert(word);
        (isLongWord(word) ? longWords : shortWords).append(word);
    }
    if (!longWords.isEmpty()) {
        clauses.emplace_back(StorageSql::fullTextClause);
        result.arguments.emplace_back(matchExpression(longWords));
    }
    for (const QString& word : shortWords) {
        clauses.emplace_back(StorageSql::patternClause);
        const QString pattern = likePattern(word);
        for (int i = 0; i < 5; ++i)
            result.arguments.emplace_back(pattern);
    }

    result.sql = StorageSql::searchHead;
    if (!clauses.empty())
        result.sql += StorageSql::wherePrefix + joinClauses(clauses);
    result.sql += StorageSql::searchTail;
    result.arguments.emplace_back(limit);
    return result;
}

} // namespace tessarine
