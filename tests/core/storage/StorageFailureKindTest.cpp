#include "core/storage/BlobStore.h"
#include "core/storage/StorageError.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <functional>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

struct KindCase {
    const char* name;
    std::function<void()> raise;
    StorageFailureKind kind;
    friend void PrintTo(const KindCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const KindCase kKindCases[] = {
    {"DatabaseFull", [] { throw DatabaseError("full", SQLITE_FULL, SQLITE_FULL); }, StorageFailureKind::diskFull},
    {"FileSystemFull", [] { throw FileSystemError("no space", ENOSPC); }, StorageFailureKind::diskFull},
    {"QuotaExceeded", [] { throw FileSystemError("quota", EDQUOT); }, StorageFailureKind::diskFull},
    {"DatabaseReadOnly", [] { throw DatabaseError("ro", SQLITE_READONLY, SQLITE_READONLY_DBMOVED); },
     StorageFailureKind::notWritable},
    {"DatabaseCannotOpen", [] { throw DatabaseError("open", SQLITE_CANTOPEN, SQLITE_CANTOPEN); },
     StorageFailureKind::notWritable},
    {"FolderAccessDenied", [] { throw FileSystemError("denied", EACCES); }, StorageFailureKind::notWritable},
    {"ReadOnlyFileSystem", [] { throw FileSystemError("ro", EROFS); }, StorageFailureKind::notWritable},
    {"DatabaseCorrupt", [] { throw DatabaseError("malformed", SQLITE_CORRUPT, SQLITE_CORRUPT); },
     StorageFailureKind::damaged},
    {"NotADatabase", [] { throw DatabaseError("notadb", SQLITE_NOTADB, SQLITE_NOTADB); }, StorageFailureKind::damaged},
    {"UnreadableRow", [] { throw DecodingError("row"); }, StorageFailureKind::damaged},
    {"DatabaseBusy", [] { throw DatabaseError("busy", SQLITE_BUSY, SQLITE_BUSY); }, StorageFailureKind::other},
    {"FileSystemWithoutErrno", [] { throw FileSystemError("unknown"); }, StorageFailureKind::other},
    {"AnythingElse", [] { throw std::runtime_error("boom"); }, StorageFailureKind::other},
};

class StorageFailureKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(StorageFailureKinds, SortTheErrorAsTheUserIsTold)
{
    try {
        GetParam().raise();
        FAIL() << "nothing thrown";
    } catch (const std::exception& error) {
        EXPECT_EQ(storageFailureKind(error), GetParam().kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StorageFailureKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StorageFailureKind, BlobWriteIntoAFolderReplacedByAFileIsNotWritable)
{
    QTemporaryDir temporary;
    BlobStore store(temporary.filePath(u"Blobs"_s));
    ASSERT_TRUE(QDir(temporary.filePath(u"Blobs"_s)).removeRecursively());
    QFile blocker(temporary.filePath(u"Blobs"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    try {
        store.write("bytes", u"key"_s);
        FAIL() << "the write succeeded";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.errorNumber(), ENOTDIR);
        EXPECT_EQ(storageFailureKind(error), StorageFailureKind::notWritable);
    }
}

}  // namespace
