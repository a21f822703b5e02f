#include "platform/desktop/DesktopApplicationIconProvider.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

/// A private XDG data folder holding the applications a test installs.
class X11ApplicationIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
        ASSERT_TRUE(QDir().mkpath(applicationsFolder()));
    }

    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        qputenv("XDG_DATA_DIRS", m_oldDataDirs);
    }

    QString applicationsFolder() const { return m_dir.filePath(QStringLiteral("home/applications")); }

    void installDesktopFile(const QString& fileName, const QString& content)
    {
        QFile file(QDir(applicationsFolder()).filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }

    QString writeRedIcon()
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = m_dir.filePath(QStringLiteral("editor.png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldDataHome;
    QByteArray m_oldDataDirs;
    DesktopApplicationIconProvider m_provider;
};

TEST_F(X11ApplicationIcons, TakesTheIconFileNamedByTheDesktopFile)
{
    const QString iconPath = writeRedIcon();
    installDesktopFile(QStringLiteral("org.example.Editor.desktop"),
                       QStringLiteral("[Desktop Entry]\nType=Application\nName=Editor\nIcon=%1\n\n"
                                      "[Desktop Action new]\nIcon=other\n")
                           .arg(iconPath));

    const auto icon = m_provider.iconForApplication(QStringLiteral("org.example.Editor"));
    ASSERT_TRUE(icon.has_value());
    ASSERT_FALSE(icon->isNull());
    const QImage shown = icon->pixmap(20, 20).toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(X11ApplicationIcons, FindsADesktopFileWhoseNameDiffersOnlyInCase)
{
    const QString iconPath = writeRedIcon();
    installDesktopFile(QStringLiteral("gimp.desktop"),
                       QStringLiteral("[Desktop Entry]\nName=GIMP\nIcon=%1\n").arg(iconPath));

    const auto icon = m_provider.iconForApplication(QStringLiteral("Gimp"));
    ASSERT_TRUE(icon.has_value());
    EXPECT_FALSE(icon->isNull());
}

TEST_F(X11ApplicationIcons, AnInstalledApplicationWithoutIconStillCounts)
{
    installDesktopFile(QStringLiteral("plain.desktop"), QStringLiteral("[Desktop Entry]\nName=Plain\n"));
    EXPECT_TRUE(m_provider.iconForApplication(QStringLiteral("plain")).has_value());
}

TEST_F(X11ApplicationIcons, AnswersNoneForUnknownOrMalformedIdentifiers)
{
    installDesktopFile(QStringLiteral("plain.desktop"), QStringLiteral("[Desktop Entry]\nName=Plain\n"));
    const QString cases[] = {QStringLiteral("org.example.Missing"), QString(), QStringLiteral("../applications/plain")};
    for (const QString& bundleID : cases) {
        SCOPED_TRACE(bundleID.toStdString());
        EXPECT_FALSE(m_provider.iconForApplication(bundleID).has_value());
    }
}

}  // namespace
}  // namespace tessarine
