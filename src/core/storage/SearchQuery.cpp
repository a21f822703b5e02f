#include "core/storage/SearchQuery.h"

#include "core/storage/CharacterPairs.h"
#include "core/storage/SqlValues.h"
#include "core/storage/StorageSql.h"
#include "core/storage/WordMatch.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace tessarine {

namespace {

// SQLite parses "a AND b AND c ..." into a tree as deep as the number of terms and refuses
// trees deeper than 1000. Past this many clauses they are nested as a balanced tree instead.
constexpr size_t kClausesBeforeGrouping = 16;

void appendBalanced(std::string& out, const std::vector<std::string>& clauses, size_t begin, size_t end,
                    bool parenthesised)
{
    if (end - begin == 1) {
        out += clauses[begin];
        return;
    }
    const size_t middle = begin + (end - begin) / 2;
    if (parenthesised)
        out += '(';
    appendBalanced(out, clauses, begin, middle, true);
    out += StorageSql::clauseJoiner;
    appendBalanced(out, clauses, middle, end, true);
    if (parenthesised)
        out += ')';
}

std::string joinClauses(const std::vector<std::string>& clauses)
{
    std::string joined;
    if (clauses.size() <= kClausesBeforeGrouping) {
        for (size_t i = 0; i < clauses.size(); ++i) {
            if (i > 0)
                joined += StorageSql::clauseJoiner;
            joined += clauses[i];
        }
        return joined;
    }
    appendBalanced(joined, clauses, 0, clauses.size(), false);
    return joined;
}

}  // namespace

QStringList SearchQuery::words(const QString& query)
{
    QStringList result;
    QString word;
    for (qsizetype i = 0; i <= query.size(); ++i) {
        if (i == query.size() || query.at(i).isSpace()) {
            if (!word.isEmpty())
                result.append(word);
            word.clear();
            continue;
        }
        // The full-text query stops at U+0000; no stored text is searched for a control character.
        if (query.at(i).category() == QChar::Other_Control)
            continue;
        word.append(query.at(i));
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

void SearchQuery::bind(SQLite::Statement& statement, const std::vector<Argument>& arguments)
{
    int index = 1;
    for (const Argument& argument : arguments) {
        std::visit([&](const auto& value) { SqlValues::bind(statement, index, value); }, argument);
        ++index;
    }
}

SearchQuery SearchQuery::build(const QString& query, std::optional<ClipboardItemKind> kind,
                               const std::optional<QString>& pinboardID, bool pinnedOnly,
                               const std::optional<QString>& sourceBundleID, qint64 limit)
{
    SearchQuery result;
    // The statement as written and the row-id statement differ only in how short words are
    // tested: the first with LIKE, the second with the byte search that finds the same.
    std::vector<std::string> clauses;
    std::vector<std::string> rowIDClauses;
    const auto addClause = [&](const char* written, const char* forRowIDs) {
        clauses.emplace_back(written);
        rowIDClauses.emplace_back(forRowIDs);
    };
    const auto addArgument = [&](const Argument& argument) {
        result.arguments.push_back(argument);
        result.rowIDArguments.push_back(argument);
    };
    if (kind) {
        addClause(StorageSql::kindClause, StorageSql::kindClause);
        addArgument(rawValue(*kind));
    }
    if (pinboardID) {
        addClause(StorageSql::pinboardClause, StorageSql::pinboardClause);
        addArgument(*pinboardID);
    }
    if (pinnedOnly)
        addClause(StorageSql::pinnedOnlyClause, StorageSql::pinnedOnlyClause);
    if (sourceBundleID) {
        addClause(StorageSql::sourceClause, StorageSql::sourceClause);
        addArgument(*sourceBundleID);
    }

    // All words must match, so a repeated word adds nothing but statement size.
    QStringList longWords;
    QStringList shortWords;
    QSet<QString> seen;
    // A pasted paragraph would cost seconds per keystroke; its first words narrow enough.
    for (const QString& word : words(query)) {
        if (seen.contains(word))
            continue;
        if (seen.size() == maxWords)
            break;
        seen.insert(word);
        (isLongWord(word) ? longWords : shortWords).append(word);
    }
    if (!longWords.isEmpty()) {
        addClause(StorageSql::fullTextClause, StorageSql::fullTextClause);
        result.fullTextMatch = matchExpression(longWords);
        addArgument(*result.fullTextMatch);
    }
    // The index of character pairs names the few items that may hold the short words, so
    // that the byte search reads only those.
    QStringList indexedShortWords;
    for (const QString& word : shortWords) {
        if (WordMatch::isExact(word.toUtf8().toStdString()))
            indexedShortWords.append(word);
    }
    if (!indexedShortWords.isEmpty()) {
        result.characterPairsMatch = CharacterPairs::matchExpression(indexedShortWords);
        rowIDClauses.emplace_back(StorageSql::characterPairsClause);
        result.rowIDArguments.emplace_back(*result.characterPairsMatch);
    }
    for (const QString& word : shortWords) {
        const QString pattern = likePattern(word);
        const bool byteSearch = indexedShortWords.contains(word);
        addClause(StorageSql::patternClause, byteSearch ? StorageSql::wordClause : StorageSql::patternClause);
        for (int i = 0; i < 5; ++i) {
            result.arguments.emplace_back(pattern);
            result.rowIDArguments.emplace_back(byteSearch ? word : pattern);
        }
    }

    if (!clauses.empty()) {
        result.m_condition = StorageSql::wherePrefix + joinClauses(clauses);
        result.m_rowIDCondition = StorageSql::wherePrefix + joinClauses(rowIDClauses);
    }
    result.sql = StorageSql::searchHead + result.m_condition + StorageSql::searchTail;
    result.arguments.emplace_back(limit);
    result.rowIDArguments.emplace_back(limit);

    // A pinboard holds few items, and a source filter is rare: SQLite's own plan serves them.
    result.m_plannerOnly = pinboardID.has_value() || sourceBundleID.has_value();
    result.m_orderIndex = kind ? "idx_items_kind_last_used"
        : pinnedOnly           ? "idx_items_pinned_last_used"
                               : "idx_items_last_used";
    return result;
}

std::string SearchQuery::rowIDSql(Access access) const
{
    if (!m_plannerOnly && access == Access::matchesFirst && (fullTextMatch || characterPairsMatch))
        return StorageSql::searchMatchesHead + ("\n" + m_rowIDCondition) + StorageSql::searchMatchesTail;
    std::string head = StorageSql::searchRowIDHead;
    if (!m_plannerOnly && access == Access::newestFirst)
        head += std::string(" INDEXED BY ") + m_orderIndex;
    return head + "\n" + m_rowIDCondition + StorageSql::searchRowIDTail;
}

}  // namespace tessarine
