#include "platform/desktop/DesktopApplicationCatalog.h"

#include "support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessarine {

inline void PrintTo(const InstalledApplication& application, std::ostream* os)
{
    *os << application.bundleID.toStdString() << " (" << application.name.toStdString() << ")";
}

namespace {

// A private XDG data home and system data folder with the applications a test installs.
class DesktopApplications : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
    }

    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        qputenv("XDG_DATA_DIRS", m_oldDataDirs);
    }

    void install(const QString& root, const QString& relativePath, const QString& content)
    {
        const QString path = m_dir.filePath(root + QStringLiteral("/applications/") + relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }

    static QString entry(const QString& name, const QString& extra = {})
    {
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n%2").arg(name, extra);
    }

    QStringList listedIDs() const
    {
        QStringList ids;
        for (const InstalledApplication& application : DesktopApplicationCatalog().installedApplications())
            ids << application.bundleID;
        return ids;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldDataHome;
    QByteArray m_oldDataDirs;
};

TEST_F(DesktopApplications, ListsTheMenuApplicationsSortedByName)
{
    install(QStringLiteral("system"), QStringLiteral("org.example.Zebra.desktop"), entry(QStringLiteral("zebra")));
    install(QStringLiteral("system"), QStringLiteral("org.example.Atlas.desktop"), entry(QStringLiteral("Atlas")));
    install(QStringLiteral("home"), QStringLiteral("mail.desktop"), entry(QStringLiteral("mail")));
    install(QStringLiteral("home"), QStringLiteral("browser.desktop"), entry(QStringLiteral("Browser")));
    const QList<InstalledApplication> expected{
        {QStringLiteral("org.example.Atlas"), QStringLiteral("Atlas")},
        {QStringLiteral("browser"), QStringLiteral("Browser")},
        {QStringLiteral("mail"), QStringLiteral("mail")},
        {QStringLiteral("org.example.Zebra"), QStringLiteral("zebra")},
    };
    EXPECT_EQ(DesktopApplicationCatalog().installedApplications(), expected);
}

TEST_F(DesktopApplications, LeavesOutWhatTheMenusDoNotShow)
{
    install(QStringLiteral("home"), QStringLiteral("shown.desktop"), entry(QStringLiteral("Shown")));
    install(QStringLiteral("home"), QStringLiteral("helper.desktop"),
            entry(QStringLiteral("Helper"), QStringLiteral("NoDisplay=true\n")));
    install(QStringLiteral("home"), QStringLiteral("gone.desktop"),
            entry(QStringLiteral("Gone"), QStringLiteral("Hidden=true\n")));
    install(QStringLiteral("home"), QStringLiteral("site.desktop"),
            QStringLiteral("[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n"));
    install(QStringLiteral("home"), QStringLiteral("typeless.desktop"),
            QStringLiteral("[Desktop Entry]\nName=Typeless\n"));
    EXPECT_EQ(listedIDs(), QStringList{QStringLiteral("shown")});
}

TEST_F(DesktopApplications, NamesEntriesByTheirDesktopFileID)
{
    install(QStringLiteral("system"), QStringLiteral("kde/org.kde.kate.desktop"), entry(QStringLiteral("Kate")));
    install(QStringLiteral("home"), QStringLiteral("noname.desktop"),
            QStringLiteral("[Desktop Entry]\nType=Application\n"));
    EXPECT_EQ(listedIDs(), (QStringList{QStringLiteral("kde-org.kde.kate"), QStringLiteral("noname")}));
}

TEST_F(DesktopApplications, TheUsersEntryHidesTheSystemsOne)
{
    install(QStringLiteral("system"), QStringLiteral("org.example.Editor.desktop"),
            entry(QStringLiteral("System Editor")));
    install(QStringLiteral("home"), QStringLiteral("org.example.Editor.desktop"),
            entry(QStringLiteral("My Editor"), QStringLiteral("NoDisplay=true\n")));
    EXPECT_TRUE(listedIDs().isEmpty()) << "the user's own entry says not to show it";
}

TEST_F(DesktopApplications, IsEmptyWithoutAnyApplicationFolder)
{
    EXPECT_TRUE(DesktopApplicationCatalog().installedApplications().isEmpty());
}

}  // namespace
}  // namespace tessarine
