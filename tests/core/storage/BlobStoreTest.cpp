#include "core/storage/BlobStore.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

class BlobStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temporary.isValid());
        m_store = std::make_unique<BlobStore>(folder());
    }

    QString folder() const { return m_temporary.path() + u"/Tessarine/Blobs"_s; }
    QStringList entries(QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System) const
    {
        return QDir(folder()).entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_temporary;
    std::unique_ptr<BlobStore> m_store;
};

TEST_F(BlobStoreTest, WrittenBytesReadBackUnchanged)
{
    const QByteArray bytes("bplist00\0\x01\x02 payload", 20);
    m_store->write(bytes, u"abc"_s);
    EXPECT_EQ(m_store->read(u"abc"_s), bytes);
    EXPECT_EQ(fileContent(folder() + u"/abc.blob"_s), bytes);
}

TEST_F(BlobStoreTest, EmptyBytesMakeAnEmptyFile)
{
    m_store->write(QByteArray(), u"empty"_s);
    EXPECT_TRUE(QFileInfo::exists(m_store->fileURL(u"empty"_s)));
    EXPECT_TRUE(m_store->read(u"empty"_s).isEmpty());
}

TEST_F(BlobStoreTest, SecondWriteUnderOneKeyKeepsTheFirstBytes)
{
    m_store->write("first", u"key"_s);
    EXPECT_NO_THROW(m_store->write("second, longer", u"key"_s));
    EXPECT_EQ(m_store->read(u"key"_s), QByteArray("first"));
}

TEST_F(BlobStoreTest, KeyWithASlashNamesAFileWithAnUnderscoreInTheSameFolder)
{
    EXPECT_EQ(m_store->fileURL(u"a/b/../c"_s), QDir(folder()).absolutePath() + u"/a_b_.._c.blob"_s);
    m_store->write("x", u"a/b"_s);
    EXPECT_EQ(entries(), QStringList{u"a_b.blob"_s});
    EXPECT_EQ(m_store->read(u"a/b"_s), QByteArray("x"));
}

TEST_F(BlobStoreTest, FileURLTouchesNothingOnDisk)
{
    m_store->fileURL(u"unused"_s);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(BlobStoreTest, ReadingAKeyWithoutAFileThrows)
{
    EXPECT_THROW(m_store->read(u"missing"_s), FileSystemError);
}

TEST_F(BlobStoreTest, RemovingDeletesTheFileAndIgnoresAMissingOne)
{
    m_store->write("x", u"gone"_s);
    m_store->remove(u"gone"_s);
    EXPECT_FALSE(QFileInfo::exists(m_store->fileURL(u"gone"_s)));
    EXPECT_NO_THROW(m_store->remove(u"gone"_s));
}

TEST_F(BlobStoreTest, NewFileHasMode0600AndNewFoldersHaveMode0700)
{
    m_store->write("secret", u"k"_s);
    EXPECT_EQ(posixMode(m_store->fileURL(u"k"_s)), 0600);
    EXPECT_EQ(posixMode(folder()), 0700);
    EXPECT_EQ(posixMode(m_temporary.path() + u"/Tessarine"_s), 0700);
}

TEST_F(BlobStoreTest, ExistingFolderKeepsItsMode)
{
    const QString existing = m_temporary.path() + u"/shared"_s;
    ASSERT_TRUE(QDir().mkpath(existing));
    ASSERT_TRUE(QFile::setPermissions(
        existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    BlobStore store(existing);
    EXPECT_EQ(posixMode(existing), 0750);
}

TEST_F(BlobStoreTest, ConstructionThrowsWhenAFileStandsWhereTheFolderShouldBe)
{
    const QString blocker = m_temporary.path() + u"/file"_s;
    writeFile(blocker, "x");
    EXPECT_THROW(BlobStore(blocker + u"/Blobs"_s), FileSystemError);
    EXPECT_THROW(BlobStore{blocker}, FileSystemError);
}

TEST_F(BlobStoreTest, WritingLeavesNoTemporaryFileBehind)
{
    m_store->write(QByteArray(200'000, 'z'), u"big"_s);
    EXPECT_EQ(entries(), QStringList{u"big.blob"_s});
}

TEST_F(BlobStoreTest, GarbageCollectionWithNoKeysRemovesOnlyBlobFilesAndCountsThem)
{
    m_store->write("1", u"one"_s);
    m_store->write("2", u"two"_s);
    writeFile(folder() + u"/notes.txt"_s, "keep");
    writeFile(folder() + u"/README"_s, "keep");
    writeFile(folder() + u"/.hidden.blob"_s, "keep");
    ASSERT_TRUE(QDir(folder()).mkdir(u"sub.blob"_s));

    EXPECT_EQ(m_store->garbageCollect({}), 2);
    EXPECT_EQ(entries(), (QStringList{u".hidden.blob"_s, u"README"_s, u"notes.txt"_s, u"sub.blob"_s}));
}

TEST_F(BlobStoreTest, GarbageCollectionKeepsTheListedKeys)
{
    m_store->write("1", u"one"_s);
    m_store->write("2", u"two"_s);
    m_store->write("3", u"dir/three"_s);
    EXPECT_EQ(m_store->garbageCollect({u"two"_s, u"dir/three"_s, u"unknown"_s}), 1);
    EXPECT_EQ(entries(), (QStringList{u"dir_three.blob"_s, u"two.blob"_s}));
}

// What a collection removes: every visible ".blob" entry that is not a folder (links to
// files, dangling links and special files included) and whose name no kept key gives.
TEST_F(BlobStoreTest, GarbageCollectionRemovesExactlyTheUnkeptVisibleBlobFiles)
{
    const QString elsewhere = m_temporary.path() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere + u"/folder"_s));
    writeFile(elsewhere + u"/target"_s, "t");
    for (const QString& key :
         {u"kept"_s, u"gone"_s, u"dir/kept"_s, u"dir/gone"_s, u"Ünïcödé 剪贴"_s, u"Ünïcödé gone"_s, u"a.b"_s, u"A"_s})
        m_store->write("x", key);
    writeFile(folder() + u"/upper.BLOB"_s, "keep: another extension");
    writeFile(folder() + u"/blob"_s, "keep: no extension");
    writeFile(folder() + u"/.hidden.blob"_s, "keep: hidden");
    ASSERT_TRUE(QDir(folder()).mkdir(u"sub.blob"_s));
    ASSERT_TRUE(QFile::link(elsewhere + u"/folder"_s, folder() + u"/folderlink.blob"_s));
    ASSERT_TRUE(QFile::link(elsewhere + u"/target"_s, folder() + u"/filelink.blob"_s));
    ASSERT_TRUE(QFile::link(elsewhere + u"/missing"_s, folder() + u"/dangling.blob"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder() + u"/pipe.blob"_s).constData(), 0600), 0);

    EXPECT_EQ(m_store->garbageCollect({u"kept"_s, u"dir/kept"_s, u"Ünïcödé 剪贴"_s, u"a.b"_s, u"never"_s}), 7);
    EXPECT_EQ(entries(),
              (QStringList{u".hidden.blob"_s, u"a.b.blob"_s, u"blob"_s, u"dir_kept.blob"_s, u"folderlink.blob"_s,
                           u"kept.blob"_s, u"sub.blob"_s, u"upper.BLOB"_s, u"Ünïcödé 剪贴.blob"_s}));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + u"/target"_s));
}

TEST_F(BlobStoreTest, GarbageCollectionByUtf8KeysKeepsTheSameFiles)
{
    for (const QString& key : {u"one"_s, u"two"_s, u"dir/three"_s, u"剪贴"_s, u"five"_s})
        m_store->write("x", key);
    EXPECT_EQ(m_store->garbageCollectKeepingUtf8({"dir/three", u"剪贴"_s.toStdString(), "one", "unknown"}), 2);
    EXPECT_EQ(entries(), (QStringList{u"dir_three.blob"_s, u"one.blob"_s, u"剪贴.blob"_s}));
    EXPECT_EQ(m_store->garbageCollectKeepingUtf8({}), 3);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(BlobStoreTest, DiskUsageCountsVisibleFilesOnly)
{
    m_store->write(QByteArray(1000, 'a'), u"a"_s);
    writeFile(folder() + u"/other.dat"_s, QByteArray(234, 'b'));
    writeFile(folder() + u"/.hidden"_s, QByteArray(5000, 'c'));
    ASSERT_TRUE(QDir(folder()).mkdir(u"sub"_s));
    writeFile(folder() + u"/sub/inner.blob"_s, QByteArray(7000, 'd'));
    EXPECT_EQ(m_store->totalDiskUsageBytes(), 1234);
}

TEST_F(BlobStoreTest, DiskUsageCountsLinksAsTheFilesTheyLeadToAndSkipsTheRest)
{
    const QString elsewhere = m_temporary.path() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere + u"/folder"_s));
    writeFile(elsewhere + u"/target"_s, QByteArray(300, 't'));
    m_store->write(QByteArray(1000, 'a'), u"a"_s);
    ASSERT_TRUE(QFile::link(elsewhere + u"/target"_s, folder() + u"/filelink.blob"_s));
    ASSERT_TRUE(QFile::link(elsewhere + u"/folder"_s, folder() + u"/folderlink"_s));
    ASSERT_TRUE(QFile::link(elsewhere + u"/missing"_s, folder() + u"/dangling.blob"_s));
    ASSERT_TRUE(QFile::link(elsewhere + u"/target"_s, folder() + u"/.hiddenlink"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder() + u"/pipe.blob"_s).constData(), 0600), 0);
    EXPECT_EQ(m_store->totalDiskUsageBytes(), 1300);
}

TEST_F(BlobStoreTest, RemovedFolderMakesWritesThrowAndCountsZero)
{
    m_store->write("x", u"k"_s);
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    EXPECT_THROW(m_store->write("y", u"k2"_s), FileSystemError);
    EXPECT_EQ(m_store->totalDiskUsageBytes(), 0);
    EXPECT_EQ(m_store->garbageCollect({}), 0);
    EXPECT_THROW(m_store->read(u"k"_s), FileSystemError);
    EXPECT_NO_THROW(m_store->remove(u"k"_s));
}

TEST_F(BlobStoreTest, ManyThreadsWritingAndReadingSeeWholeFiles)
{
    std::vector<std::thread> threads;
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const QString key = QString::number(i % 10);
                const QByteArray bytes(10'000 + (i % 10), char('a' + i % 10));
                try {
                    m_store->write(bytes, key);
                    if (m_store->read(key) != bytes)
                        ++mismatches;
                } catch (const StorageError&) {
                    ++mismatches;
                }
                if (t == 0 && i % 7 == 0)
                    m_store->totalDiskUsageBytes();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(entries().size(), 10);
}

}  // namespace

namespace {

TEST_F(BlobStoreTest, OpeningRemovesTemporaryFilesOfWritesCutShortAndNothingElse)
{
    m_store->write(QByteArray("kept"), u"kept"_s);
    writeFile(folder() + u"/.abc.blob.Xy12Zq"_s, QByteArray(4096, 'h'));
    writeFile(folder() + u"/.a_b_c.blob.000000"_s, QByteArray(10, 'h'));
    // Not names a write makes: left alone.
    writeFile(folder() + u"/.abc.blob.toolong1"_s, QByteArray("x"));
    writeFile(folder() + u"/.settings"_s, QByteArray("x"));
    writeFile(folder() + u"/notes.txt"_s, QByteArray("x"));
    ASSERT_TRUE(QDir(folder()).mkdir(u".dir.blob.Ab12Cd"_s));

    m_store = std::make_unique<BlobStore>(folder());

    EXPECT_EQ(
        entries(),
        (QStringList{u".abc.blob.toolong1"_s, u".dir.blob.Ab12Cd"_s, u".settings"_s, u"kept.blob"_s, u"notes.txt"_s}));
    EXPECT_EQ(m_store->read(u"kept"_s), QByteArray("kept"));
}

}  // namespace

namespace {

// Something planted where a blob should be: how to make it and how to tell it is still there.
struct PlantedFile {
    const char* name;
    std::function<void(const QString& path, const QString& elsewhere)> plant;
    std::function<bool(const QString& path)> untouched;
};

bool isLinkTo(const QString& path, const QString& target)
{
    return QFileInfo(path).isSymLink() && QFileInfo(path).symLinkTarget() == target;
}

const PlantedFile kPlantedFiles[] = {
    {"linkToDevZero", [](const QString& path, const QString&) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path)); },
     [](const QString& path) { return isLinkTo(path, u"/dev/zero"_s); }},
    {"linkToAFileElsewhere",
     [](const QString& path, const QString& elsewhere) {
         writeFile(elsewhere + u"/secret"_s, QByteArray("bplist00 not ours"));
         ASSERT_TRUE(QFile::link(elsewhere + u"/secret"_s, path));
     },
     [](const QString& path) { return QFileInfo(path).isSymLink() && fileContent(path) == "bplist00 not ours"; }},
    {"fifo",
     [](const QString& path, const QString&) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
     [](const QString& path) {
         struct stat info {};
         return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
     }},
    {"directory", [](const QString& path, const QString&) { ASSERT_TRUE(QDir().mkpath(path + u"/inner"_s)); },
     [](const QString& path) { return QFileInfo(path + u"/inner"_s).isDir(); }},
    {"oversize",
     [](const QString& path, const QString&) {
         // Sparse: as large as it says without taking the disk.
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         ASSERT_TRUE(file.resize(BlobStore::maxReadBytes + 1));
     },
     [](const QString& path) { return QFileInfo(path).size() == BlobStore::maxReadBytes + 1; }},
};

TEST_F(BlobStoreTest, AnythingButARegularFileOfSoundSizeIsRefusedAndLeftAlone)
{
    const QString elsewhere = m_temporary.path() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    m_store->write(QByteArray("neighbour"), u"neighbour"_s);
    for (const PlantedFile& planted : kPlantedFiles) {
        SCOPED_TRACE(planted.name);
        const QString key = QString::fromLatin1(planted.name);
        const QString path = m_store->fileURL(key);
        planted.plant(path, elsewhere);

        auto reading = std::async(std::launch::async, [&] { return m_store->read(key); });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A read waiting for a writer of the pipe: give it one so the test can end.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            ADD_FAILURE() << "the read did not return";
        }
        EXPECT_THROW(reading.get(), FileSystemError);
        EXPECT_TRUE(planted.untouched(path));
    }
    EXPECT_EQ(m_store->read(u"neighbour"_s), QByteArray("neighbour"));
}

}  // namespace
