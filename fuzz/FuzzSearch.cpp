// Typed search text: the statement it builds runs on a small in-memory history without
// an error, whatever the text. And copied text: stored, its one- and two-character pieces
// find exactly the items the plain LIKE statement finds, through the index of short words.
#include "core/storage/BlobStore.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/ClipboardItemTable.h"
#include "core/storage/DatabasePool.h"
#include "core/storage/SearchQuery.h"
#include "core/storage/StorageError.h"

#include <QSet>

#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

tessarine::ClipboardDatabase& history()
{
    using namespace tessarine;
    static BlobStore blobs(QDir::tempPath() + QStringLiteral("/tessarine-fuzz-search-blobs"));
    static std::unique_ptr<ClipboardDatabase> database = [] {
        auto db = std::make_unique<ClipboardDatabase>(std::nullopt, blobs);
        const QString texts[] = {QStringLiteral("hello world"), QStringLiteral("今天天气很好"),
                                 QStringLiteral("100% _under_ \\back\\ \"quoted\""), QStringLiteral("a")};
        int i = 0;
        for (const QString& text : texts) {
            ClipboardItemRecord record{.id = QStringLiteral("ID-%1").arg(i),
                                       .checksum = QStringLiteral("C-%1").arg(i),
                                       .kind = ClipboardItemKind::text,
                                       .textPreview = text,
                                       .createdAt = QDateTime::currentDateTimeUtc(),
                                       .lastUsedAt = QDateTime::currentDateTimeUtc()};
            db->upsertCapturedPackage(ExtractedClipboardPackage{.record = record});
            ++i;
        }
        return db;
    }();
    return *database;
}

QSet<QString> ids(const QList<tessarine::ClipboardItemRecord>& items)
{
    QSet<QString> result;
    for (const auto& item : items)
        result.insert(item.id);
    return result;
}

// The items the statement as written finds, LIKE and all.
QSet<QString> foundAsWritten(const QString& word)
{
    using namespace tessarine;
    const SearchQuery search = SearchQuery::build(word, std::nullopt, std::nullopt, false, std::nullopt, 300);
    return history().dbWriter().read([&](SQLite::Database& db) {
        SQLite::Statement statement(db, search.sql);
        SearchQuery::bind(statement, search.arguments);
        return ids(ClipboardItemTable::fetchAll(statement));
    });
}

void searchPiecesOfStoredText(const QString& text)
{
    using namespace tessarine;
    ClipboardItemRecord record{.id = QStringLiteral("STORED"),
                               .checksum = QStringLiteral("STORED"),
                               .kind = ClipboardItemKind::text,
                               .title = text.left(3),
                               .textPreview = text,
                               .createdAt = QDateTime::currentDateTimeUtc(),
                               .lastUsedAt = QDateTime::currentDateTimeUtc()};
    history().upsertCapturedPackage(ExtractedClipboardPackage{.record = record});
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < std::min<qsizetype>(characters.size(), 24); ++i) {
        for (qsizetype length = 1; length <= 2 && i + length <= characters.size(); ++length) {
            const QString word =
                QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData() + i), length);
            if (SearchQuery::words(word) != QStringList{word} || SearchQuery::isLongWord(word))
                continue;
            const QSet<QString> found =
                ids(history().searchItems(word, std::nullopt, std::nullopt, false, std::nullopt, 300));
            if (found != foundAsWritten(word)) {
                std::fprintf(stderr, "short word found differently: %s\n", word.toUtf8().constData());
                std::abort();
            }
        }
    }
    history().deleteItem(record.id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    const QString query = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        history().searchItems(query, std::nullopt, std::nullopt, false, std::nullopt, 300);
        history().searchItems(query, ClipboardItemKind::text, std::nullopt, true, std::nullopt, 10);
        searchPiecesOfStoredText(query);
    } catch (const StorageError& error) {
        std::fprintf(stderr, "search failed: %s\n", error.what());
        std::abort();
    }
    return 0;
}
