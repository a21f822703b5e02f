#include "platform/desktop/DesktopEntryCache.h"

#include "support/PrintTo.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

const QByteArray kNotes = "[Desktop Entry]\nType=Application\nName=Notes\nStartupWMClass=NotesMain\nExec=notes\n";

struct InstallCase {
    const char* name;
    /// Folders below the data folder that exist before the first look.
    QStringList existing;
    /// Where the application's desktop file is installed, below the data folder.
    QString installedAt;
    QString expectedID;
    friend void PrintTo(const InstallCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class DesktopEntryCacheInstall : public ::testing::TestWithParam<InstallCase> {};

TEST_P(DesktopEntryCacheInstall, AnApplicationInstalledAfterTheFirstLookIsFound)
{
    const InstallCase& c = GetParam();
    QTemporaryDir data;
    QTemporaryDir otherData;
    ASSERT_TRUE(data.isValid() && otherData.isValid());
    for (const QString& folder : c.existing)
        ASSERT_TRUE(QDir(data.path()).mkpath(folder));
    ASSERT_TRUE(writeFile(otherData.filePath(QStringLiteral("applications/editor.desktop")),
                          "[Desktop Entry]\nType=Application\nName=Editor\n"));

    DesktopEntryCache cache(QStringList{data.path(), otherData.path()});
    ASSERT_TRUE(cache.index().match(QStringLiteral("editor"), QStringLiteral("Editor")).has_value());
    ASSERT_FALSE(cache.index().match(QStringLiteral("notes"), QStringLiteral("NotesMain")).has_value());

    ASSERT_TRUE(writeFile(data.filePath(c.installedAt), kNotes));
    std::optional<DesktopEntryIndex::Entry> found;
    EXPECT_TRUE(waitFor(
        [&] {
            found = cache.index().match(QStringLiteral("notes"), QStringLiteral("NotesMain"));
            return found.has_value();
        },
        10000));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, c.expectedID);
    EXPECT_EQ(found->name, QStringLiteral("Notes"));
}

INSTANTIATE_TEST_SUITE_P(Folders, DesktopEntryCacheInstall,
                         ::testing::Values(InstallCase{"intoTheApplicationsFolder",
                                                       {QStringLiteral("applications")},
                                                       QStringLiteral("applications/org.example.Notes.desktop"),
                                                       QStringLiteral("org.example.Notes")},
                                           InstallCase{"intoAVendorSubfolder",
                                                       {QStringLiteral("applications/vendor")},
                                                       QStringLiteral("applications/vendor/notes.desktop"),
                                                       QStringLiteral("vendor-notes")},
                                           InstallCase{"intoAnApplicationsFolderNotYetMade",
                                                       {},
                                                       QStringLiteral("applications/org.example.Notes.desktop"),
                                                       QStringLiteral("org.example.Notes")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopEntryCache, AnApplicationRemovedIsForgotten)
{
    QTemporaryDir data;
    ASSERT_TRUE(writeFile(data.filePath(QStringLiteral("applications/notes.desktop")), kNotes));
    DesktopEntryCache cache(QStringList{data.path()});
    ASSERT_TRUE(cache.index().match(QStringLiteral("notes"), QStringLiteral("NotesMain")).has_value());

    ASSERT_TRUE(QFile::remove(data.filePath(QStringLiteral("applications/notes.desktop"))));
    EXPECT_TRUE(waitFor(
        [&] { return !cache.index().match(QStringLiteral("notes"), QStringLiteral("NotesMain")).has_value(); }, 10000));
}

}  // namespace
}  // namespace tessarine
