#pragma once

#include "core/models/ClipboardModels.h"
#include "core/storage/BlobStore.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/DatabasePool.h"
#include "core/storage/PayloadPropertyList.h"
#include "support/RecordPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace tessarine::testing {

// Switches the process's time zone for one test and restores it afterwards.
class TimeZoneOverride final {
public:
    explicit TimeZoneOverride(const char* zone)
        : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneOverride()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

inline QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

inline QString checksumOf(const QString& content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256).toHex());
}

/// A text capture as the extractor builds it: useCount 0, both dates the capture time.
inline ClipboardItemRecord textRecord(const QString& text, const QDateTime& capturedAt,
                                      ClipboardItemKind kind = ClipboardItemKind::text)
{
    const QByteArray payload = encodePayloadPropertyList(StoredPasteboardPayload{
        .items = {StoredPasteboardItem{{{QStringLiteral("public.utf8-plain-text"), text.toUtf8()}}}},
        .plainTextFallback = text,
        .fileURLStrings = {}});
    return ClipboardItemRecord{
        .id = newID(),
        .checksum = checksumOf(rawValue(kind) + text),
        .kind = kind,
        .textPreview = text,
        .characterCount = text.size(),
        .lineCount = 1,
        .byteCount = text.toUtf8().size(),
        .inlinePayload = payload,
        .createdAt = capturedAt,
        .lastUsedAt = capturedAt,
    };
}

inline ExtractedClipboardPackage package(ClipboardItemRecord record, std::optional<QByteArray> blob = std::nullopt)
{
    return ExtractedClipboardPackage{.record = std::move(record),
                                     .externalBlobData =
                                         blob ? std::optional<StreamedBytes>(std::move(*blob)) : std::nullopt,
                                     .rawImageDataForOCR = std::nullopt};
}

inline QByteArray fileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

inline int posixMode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

/// A fresh data folder with a blob store and a history database on disk, and a clock that
/// stands still until the test moves it.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temporary.isValid());
        m_blobStore = std::make_unique<BlobStore>(blobFolder());
        openDatabase();
    }

    QString dataFolder() const { return m_temporary.path() + QStringLiteral("/Tessarine"); }
    QString blobFolder() const { return dataFolder() + QStringLiteral("/Blobs"); }
    QString databasePath() const { return dataFolder() + QStringLiteral("/tessarine.sqlite"); }

    void openDatabase()
    {
        m_database.reset();
        m_database = std::make_unique<ClipboardDatabase>(databasePath(), *m_blobStore, [this] { return m_now; });
    }

    ClipboardDatabase& db() { return *m_database; }
    BlobStore& blobs() { return *m_blobStore; }

    /// Runs a statement that yields one integer on a read connection of the store.
    qint64 scalar(const char* sql, const std::optional<QString>& argument = std::nullopt)
    {
        return db().dbWriter().read([&](SQLite::Database& connection) {
            SQLite::Statement statement(connection, sql);
            if (argument)
                statement.bind(1, argument->toStdString());
            statement.executeStep();
            return qint64(statement.getColumn(0).getInt64());
        });
    }

    std::optional<QString> text(const char* sql, const QString& argument)
    {
        return db().dbWriter().read([&](SQLite::Database& connection) -> std::optional<QString> {
            SQLite::Statement statement(connection, sql);
            statement.bind(1, argument.toStdString());
            if (!statement.executeStep() || statement.getColumn(0).isNull())
                return std::nullopt;
            return QString::fromStdString(statement.getColumn(0).getString());
        });
    }

    std::optional<ClipboardItemRecord> item(const QString& id)
    {
        const QList<ClipboardItemRecord> all =
            db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 1'000'000);
        for (const ClipboardItemRecord& record : all) {
            if (record.id == id)
                return record;
        }
        return std::nullopt;
    }

    UpsertResult capture(const QString& text) { return db().upsertCapturedPackage(package(textRecord(text, m_now))); }

    /// Rows written on the writer connection so far. The check of the file at opening writes
    /// through the same connection (its index check is an insert), so it is waited for first.
    qint64 totalChanges()
    {
        m_database->waitForFileChecks();
        return m_database->dbWriter().withWriterConnection(
            [](SQLite::Database& connection) { return qint64(connection.getTotalChanges()); });
    }

    QTemporaryDir m_temporary;
    QDateTime m_now = utc(2025, 1, 6, 9, 0);
    std::unique_ptr<BlobStore> m_blobStore;
    std::unique_ptr<ClipboardDatabase> m_database;
};

}  // namespace tessarine::testing
