#include "core/storage/HistoryMigrations.h"

#include "core/storage/CredentialsPinboardMigration.h"
#include "core/storage/PinboardTable.h"
#include "core/storage/StorageSql.h"

#include <QUuid>

namespace tessarine {

std::vector<Migration> HistoryMigrations::all()
{
    // Append new steps at the end; never rename or reorder recorded ones.
    return {
        {QStringLiteral("v1_initial_schema"), &HistoryMigrations::initialSchema},
        {QString(CredentialsPinboardMigration::identifier), &CredentialsPinboardMigration::run},
        {QStringLiteral("v3_access_indexes"), &HistoryMigrations::accessIndexes},
        {QStringLiteral("v4_item_counts"), &HistoryMigrations::itemCounts},
        {QStringLiteral("v5_character_pairs"), &HistoryMigrations::characterPairs},
        {QStringLiteral("v6_full_text_on_text_changes"), &HistoryMigrations::fullTextOnTextChanges},
        {QStringLiteral("v7_index_stamp"), &HistoryMigrations::indexStamp},
        {QStringLiteral("v8_id_last_use_index"), &HistoryMigrations::idLastUseIndex},
    };
}

void HistoryMigrations::accessIndexes(SQLite::Database& db)
{
    for (const char* createIndex : StorageSql::createAccessIndexes)
        db.exec(createIndex);
}

void HistoryMigrations::itemCounts(SQLite::Database& db)
{
    db.exec(StorageSql::createItemCounts);
}

void HistoryMigrations::characterPairs(SQLite::Database& db)
{
    db.exec(StorageSql::createCharacterPairs);
}

void HistoryMigrations::fullTextOnTextChanges(SQLite::Database& db)
{
    db.exec(StorageSql::narrowFullTextUpdateTrigger);
}

void HistoryMigrations::indexStamp(SQLite::Database& db)
{
    db.exec(StorageSql::createIndexStamp);
}

void HistoryMigrations::idLastUseIndex(SQLite::Database& db)
{
    db.exec(StorageSql::createIDLastUseIndex);
}

void HistoryMigrations::initialSchema(SQLite::Database& db)
{
    db.exec(StorageSql::createPinboards);
    db.exec(StorageSql::createClipboardItems);
    for (const char* createIndex : StorageSql::createIndexes)
        db.exec(createIndex);
    db.exec(StorageSql::createFullText);

    struct Seed {
        const char16_t* name;
        const char16_t* colorHex;
        qint64 sortOrder;
    };
    static constexpr Seed seeds[] = {
        {u"常用片段", u"#0A84FF", 0},
        {u"代码收藏", u"#30D158", 1},
        {u"灵感与链接", u"#FF9F0A", 2},
    };
    for (const Seed& seed : seeds) {
        PinboardTable::insert(db,
                              PinboardRecord{
                                  .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                  .name = QString::fromUtf16(seed.name),
                                  .colorHex = QString::fromUtf16(seed.colorHex),
                                  .sortOrder = seed.sortOrder,
                                  .createdAt = QDateTime::currentDateTimeUtc(),
                              });
    }
}

}  // namespace tessarine
