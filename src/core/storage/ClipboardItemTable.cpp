#include "core/storage/ClipboardItemTable.h"

#include "core/Logging.h"

#include "core/storage/CachedStatement.h"
#include "core/storage/SqlValues.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageSql.h"

namespace tessarine {

namespace {

const char* const kInsert = "INSERT INTO clipboard_items (id, checksum, kind, title, textPreview, ocrText, urlString, "
                            "colorHex, filePathsJSON, imageWidth, imageHeight, characterCount, lineCount, byteCount, "
                            "sourceBundleID, sourceAppName, pinboardID, isPinned, inlinePayload, externalBlobKey, "
                            "thumbnailPNG, isSensitive, createdAt, lastUsedAt, useCount) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

const char* const kUpdate =
    "UPDATE clipboard_items SET checksum = ?, kind = ?, title = ?, textPreview = ?, ocrText = ?, "
    "urlString = ?, colorHex = ?, filePathsJSON = ?, imageWidth = ?, imageHeight = ?, "
    "characterCount = ?, lineCount = ?, byteCount = ?, sourceBundleID = ?, sourceAppName = ?, "
    "pinboardID = ?, isPinned = ?, inlinePayload = ?, externalBlobKey = ?, thumbnailPNG = ?, "
    "isSensitive = ?, createdAt = ?, lastUsedAt = ?, useCount = ? WHERE id = ?";

// Binds every column but id, in declaration order, from `first`; returns the next index.
int bindColumnsAfterID(SQLite::Statement& s, int first, const ClipboardItemRecord& r)
{
    int i = first;
    SqlValues::bind(s, i++, r.checksum);
    SqlValues::bind(s, i++, rawValue(r.kind));
    SqlValues::bind(s, i++, r.title);
    SqlValues::bind(s, i++, r.textPreview);
    SqlValues::bind(s, i++, r.ocrText);
    SqlValues::bind(s, i++, r.urlString);
    SqlValues::bind(s, i++, r.colorHex);
    SqlValues::bind(s, i++, r.filePathsJSON);
    SqlValues::bind(s, i++, r.imageWidth);
    SqlValues::bind(s, i++, r.imageHeight);
    SqlValues::bind(s, i++, r.characterCount);
    SqlValues::bind(s, i++, r.lineCount);
    SqlValues::bind(s, i++, r.byteCount);
    SqlValues::bind(s, i++, r.sourceBundleID);
    SqlValues::bind(s, i++, r.sourceAppName);
    SqlValues::bind(s, i++, r.pinboardID);
    SqlValues::bind(s, i++, r.isPinned);
    SqlValues::bind(s, i++, r.inlinePayload);
    SqlValues::bind(s, i++, r.externalBlobKey);
    SqlValues::bind(s, i++, r.thumbnailPNG);
    SqlValues::bind(s, i++, r.isSensitive);
    SqlValues::bind(s, i++, r.createdAt);
    SqlValues::bind(s, i++, r.lastUsedAt);
    SqlValues::bind(s, i++, r.useCount);
    return i;
}

// Positions of the record's columns in one statement's result, looked up once.
struct ItemColumns {
    explicit ItemColumns(const SQLite::Statement& s)
        : id(SqlValues::columnIndex(s, "id")),
          checksum(SqlValues::columnIndex(s, "checksum")),
          kind(SqlValues::columnIndex(s, "kind")),
          title(SqlValues::columnIndex(s, "title")),
          textPreview(SqlValues::columnIndex(s, "textPreview")),
          ocrText(SqlValues::columnIndex(s, "ocrText")),
          urlString(SqlValues::columnIndex(s, "urlString")),
          colorHex(SqlValues::columnIndex(s, "colorHex")),
          filePathsJSON(SqlValues::columnIndex(s, "filePathsJSON")),
          imageWidth(SqlValues::columnIndex(s, "imageWidth")),
          imageHeight(SqlValues::columnIndex(s, "imageHeight")),
          characterCount(SqlValues::columnIndex(s, "characterCount")),
          lineCount(SqlValues::columnIndex(s, "lineCount")),
          byteCount(SqlValues::columnIndex(s, "byteCount")),
          sourceBundleID(SqlValues::columnIndex(s, "sourceBundleID")),
          sourceAppName(SqlValues::columnIndex(s, "sourceAppName")),
          pinboardID(SqlValues::columnIndex(s, "pinboardID")),
          isPinned(SqlValues::columnIndex(s, "isPinned")),
          inlinePayload(SqlValues::columnIndex(s, "inlinePayload")),
          externalBlobKey(SqlValues::columnIndex(s, "externalBlobKey")),
          thumbnailPNG(SqlValues::columnIndex(s, "thumbnailPNG")),
          isSensitive(SqlValues::columnIndex(s, "isSensitive")),
          createdAt(SqlValues::columnIndex(s, "createdAt")),
          lastUsedAt(SqlValues::columnIndex(s, "lastUsedAt")),
          useCount(SqlValues::columnIndex(s, "useCount"))
    {}

    int id, checksum, kind, title, textPreview, ocrText, urlString, colorHex, filePathsJSON, imageWidth, imageHeight,
        characterCount, lineCount, byteCount, sourceBundleID, sourceAppName, pinboardID, isPinned, inlinePayload,
        externalBlobKey, thumbnailPNG, isSensitive, createdAt, lastUsedAt, useCount;
};

ClipboardItemKind decodeKind(const SQLite::Column& column)
{
    const QString raw = SqlValues::text(column, "kind");
    const auto kind = clipboardItemKindFromRawValue(raw);
    if (!kind)
        throw DecodingError("Unreadable row: column kind holds an unknown kind");
    return *kind;
}

ClipboardItemRecord decodeRow(const SQLite::Statement& s, const ItemColumns& c)
{
    using V = SqlValues;
    return ClipboardItemRecord{
        .id = V::text(s.getColumn(c.id), "id"),
        .checksum = V::text(s.getColumn(c.checksum), "checksum"),
        .kind = decodeKind(s.getColumn(c.kind)),
        .title = V::optionalText(s.getColumn(c.title)),
        .textPreview = V::text(s.getColumn(c.textPreview), "textPreview"),
        .ocrText = V::optionalText(s.getColumn(c.ocrText)),
        .urlString = V::optionalText(s.getColumn(c.urlString)),
        .colorHex = V::optionalText(s.getColumn(c.colorHex)),
        .filePathsJSON = V::optionalText(s.getColumn(c.filePathsJSON)),
        .imageWidth = V::optionalInteger(s.getColumn(c.imageWidth)),
        .imageHeight = V::optionalInteger(s.getColumn(c.imageHeight)),
        .characterCount = V::integer(s.getColumn(c.characterCount), "characterCount"),
        .lineCount = V::integer(s.getColumn(c.lineCount), "lineCount"),
        .byteCount = V::integer(s.getColumn(c.byteCount), "byteCount"),
        .sourceBundleID = V::optionalText(s.getColumn(c.sourceBundleID)),
        .sourceAppName = V::optionalText(s.getColumn(c.sourceAppName)),
        .pinboardID = V::optionalText(s.getColumn(c.pinboardID)),
        .isPinned = V::boolean(s.getColumn(c.isPinned), "isPinned"),
        .inlinePayload = V::optionalBytes(s.getColumn(c.inlinePayload)),
        .externalBlobKey = V::optionalText(s.getColumn(c.externalBlobKey)),
        .thumbnailPNG = V::optionalBytes(s.getColumn(c.thumbnailPNG)),
        .isSensitive = V::boolean(s.getColumn(c.isSensitive), "isSensitive"),
        .createdAt = V::date(s.getColumn(c.createdAt), "createdAt"),
        .lastUsedAt = V::date(s.getColumn(c.lastUsedAt), "lastUsedAt"),
        .useCount = V::integer(s.getColumn(c.useCount), "useCount"),
    };
}

// The one row asked for must decode: an operation on it cannot go on without it.
std::optional<ClipboardItemRecord> fetchOne(SQLite::Database& db, const char* sql, const QString& key)
{
    const CachedStatement statement(db, sql);
    SqlValues::bind(*statement, 1, key);
    if (!statement->executeStep())
        return std::nullopt;
    return decodeRow(*statement, ItemColumns(*statement));
}

}  // namespace

QList<ClipboardItemRecord> ClipboardItemTable::fetchAll(SQLite::Statement& statement, qsizetype expectedRows,
                                                        bool skipUnreadable)
{
    QList<ClipboardItemRecord> records;
    records.reserve(expectedRows);
    std::optional<ItemColumns> columns;
    while (statement.executeStep()) {
        if (!columns)
            columns.emplace(statement);
        try {
            records.emplaceBack(decodeRow(statement, *columns));
        } catch (const DecodingError& error) {
            if (!skipUnreadable)
                throw;
            qCWarning(tessarineStore, "Skipped a history row: %s", error.what());
        }
    }
    return records;
}

std::optional<ClipboardItemRecord> ClipboardItemTable::fetchByID(SQLite::Database& db, const QString& id)
{
    return fetchOne(db, StorageSql::selectItemByID, id);
}

std::optional<ClipboardItemRecord> ClipboardItemTable::fetchByChecksum(SQLite::Database& db, const QString& checksum)
{
    return fetchOne(db, StorageSql::selectItemByChecksum, checksum);
}

void ClipboardItemTable::insert(SQLite::Database& db, const ClipboardItemRecord& record)
{
    const CachedStatement statement(db, kInsert);
    SqlValues::bind(*statement, 1, record.id);
    bindColumnsAfterID(*statement, 2, record);
    statement->exec();
}

bool ClipboardItemTable::update(SQLite::Database& db, const ClipboardItemRecord& record)
{
    const CachedStatement statement(db, kUpdate);
    const int idIndex = bindColumnsAfterID(*statement, 1, record);
    SqlValues::bind(*statement, idIndex, record.id);
    return statement->exec() > 0;
}

bool ClipboardItemTable::deleteByID(SQLite::Database& db, const QString& id)
{
    const CachedStatement statement(db, StorageSql::deleteItemByID);
    SqlValues::bind(*statement, 1, id);
    return statement->exec() > 0;
}

}  // namespace tessarine
