#include "platform/desktop/QSettingsUserDefaults.h"

#include "core/capture/ClipboardMonitor.h"
#include "core/models/AppSettings.h"
#include "platform/x11/X11Platform.h"
#include "support/PrintTo.h"
#include "support/SettingsPrintTo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

// A private configuration home for each test; the environment is restored after.
class QSettingsUserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        m_hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_savedHome = qgetenv("HOME");
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    }

    void TearDown() override
    {
        if (m_hadConfigHome)
            qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_savedHome);
    }

    QString configHome() const { return m_home.filePath(u"config"_s); }
    QString settingsFile() const { return configHome() + u"/tessarine/tessarine.conf"_s; }
    QByteArray fileText() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_home;
    QByteArray m_savedConfigHome;
    QByteArray m_savedHome;
    bool m_hadConfigHome = false;
};

TEST_F(QSettingsUserDefaultsTest, KeepsItsFileInTheConfigurationHome)
{
    {
        QSettingsUserDefaults defaults;
        EXPECT_EQ(defaults.filePath(), settingsFile());
        defaults.setBool(u"flag"_s, true);
    }
    EXPECT_TRUE(QFileInfo::exists(settingsFile()));
}

TEST_F(QSettingsUserDefaultsTest, FallsBackToDotConfigWhenTheVariableIsRelative)
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(QSettingsUserDefaults::defaultFilePath(), m_home.path() + u"/.config/tessarine/tessarine.conf"_s);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(QSettingsUserDefaults::defaultFilePath(), m_home.path() + u"/.config/tessarine/tessarine.conf"_s);
}

TEST_F(QSettingsUserDefaultsTest, DataValuesKeepEveryByteAcrossInstances)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes.append("\r\n[General]\nkey=value\n@ByteArray(");
    {
        QSettingsUserDefaults defaults;
        defaults.setData(u"com.tessarine.app.settings.v1"_s, bytes);
        defaults.setData(u"empty"_s, QByteArray());
    }
    QSettingsUserDefaults reopened;
    EXPECT_EQ(reopened.data(u"com.tessarine.app.settings.v1"_s), bytes);
    EXPECT_EQ(reopened.data(u"empty"_s), QByteArray());
    EXPECT_TRUE(reopened.contains(u"empty"_s));
}

TEST_F(QSettingsUserDefaultsTest, BooleansAndIntegersSurviveAReopen)
{
    {
        QSettingsUserDefaults defaults;
        defaults.setBool(u"on"_s, true);
        defaults.setBool(u"off"_s, false);
        defaults.setInteger(u"big"_s, std::numeric_limits<qint64>::max());
        defaults.setInteger(u"negative"_s, -42);
    }
    QSettingsUserDefaults reopened;
    EXPECT_TRUE(reopened.boolValue(u"on"_s));
    EXPECT_FALSE(reopened.boolValue(u"off"_s));
    EXPECT_TRUE(reopened.contains(u"off"_s));
    EXPECT_EQ(reopened.integer(u"big"_s), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reopened.integer(u"negative"_s), -42);
}

TEST_F(QSettingsUserDefaultsTest, AbsentKeysReadAsNothing)
{
    QSettingsUserDefaults defaults;
    EXPECT_FALSE(defaults.contains(u"missing"_s));
    EXPECT_EQ(defaults.data(u"missing"_s), std::nullopt);
    EXPECT_FALSE(defaults.boolValue(u"missing"_s));
    EXPECT_EQ(defaults.integer(u"missing"_s), 0);
}

TEST_F(QSettingsUserDefaultsTest, ValuesOfAnotherTypeAreNoData)
{
    {
        QSettingsUserDefaults defaults;
        defaults.setBool(u"flag"_s, true);
        defaults.setInteger(u"count"_s, 7);
        defaults.setData(u"bytes"_s, "true");
    }
    QSettingsUserDefaults reopened;
    EXPECT_EQ(reopened.data(u"flag"_s), std::nullopt);
    EXPECT_EQ(reopened.data(u"count"_s), std::nullopt);
    EXPECT_FALSE(reopened.boolValue(u"bytes"_s));
    EXPECT_EQ(reopened.integer(u"bytes"_s), 0);
}

TEST_F(QSettingsUserDefaultsTest, TextWrittenByHandIsNoData)
{
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\ncom.tessarine.app.settings.v1={}\nflag=yes\n");
    file.close();

    QSettingsUserDefaults defaults;
    EXPECT_TRUE(defaults.contains(u"com.tessarine.app.settings.v1"_s));
    EXPECT_EQ(defaults.data(u"com.tessarine.app.settings.v1"_s), std::nullopt);
    EXPECT_TRUE(defaults.boolValue(u"flag"_s));
}

TEST_F(QSettingsUserDefaultsTest, RemoveDeletesTheKey)
{
    {
        QSettingsUserDefaults defaults;
        defaults.setInteger(u"count"_s, 3);
        defaults.remove(u"count"_s);
        defaults.remove(u"never-there"_s);
        EXPECT_FALSE(defaults.contains(u"count"_s));
    }
    EXPECT_FALSE(QSettingsUserDefaults().contains(u"count"_s));
}

TEST_F(QSettingsUserDefaultsTest, SettingsSavedInOneRunLoadInTheNext)
{
    AppSettings changed;
    changed.layoutMode = PanelLayoutMode::bottomDeck;
    changed.togglePanelHotKey = HotKeyCombo{49, 6912};
    changed.excludedBundleIDs = {u"org.example.一"_s};
    changed.maxHistoryCount = 12;
    {
        QSettingsUserDefaults defaults;
        EXPECT_EQ(AppSettings::load(defaults), AppSettings());
        EXPECT_FALSE(defaults.contains(QString(AppSettings::settingsKey)));
        AppSettings::save(changed, defaults);
    }
    QSettingsUserDefaults reopened;
    EXPECT_TRUE(reopened.boolValue(QString(AppSettings::screenCaptureMigrationFlagKey)));
    EXPECT_TRUE(reopened.boolValue(QString(AppSettings::credentialsMigrationFlagKey)));
    EXPECT_EQ(reopened.data(QString(AppSettings::settingsKey)), changed.toJson());
    EXPECT_EQ(AppSettings::load(reopened), changed);
}

TEST_F(QSettingsUserDefaultsTest, UnreadableSettingsFallBackAndStayAsStored)
{
    const QByteArray huge(10 * 1024 * 1024, '{');
    {
        QSettingsUserDefaults defaults;
        defaults.setData(QString(AppSettings::settingsKey), huge);
    }
    {
        QSettingsUserDefaults defaults;
        EXPECT_EQ(AppSettings::load(defaults), AppSettings());
    }
    QSettingsUserDefaults reopened;
    EXPECT_EQ(reopened.data(QString(AppSettings::settingsKey)), huge);
}

}  // namespace
}  // namespace tessarine

namespace tessarine {
namespace {

int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// The clipboard's change count changes with every copy: the file is not rewritten for it.
TEST_F(QSettingsUserDefaultsTest, AKeyKeptInMemoryReachesTheFileWithTheNextOtherWriteOrAtTheEnd)
{
    const QString count = u"com.example.count"_s;
    {
        QSettingsUserDefaults defaults(QStringList{count});
        defaults.setBool(u"flag"_s, true);
        QCoreApplication::processEvents();
        const QByteArray written = fileText();
        ASSERT_TRUE(written.contains("flag=true")) << written.toStdString();

        for (int i = 1; i <= 50; ++i) {
            defaults.setInteger(count, i);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(fileText(), written);
        EXPECT_TRUE(defaults.contains(count));
        EXPECT_EQ(defaults.integer(count), 50);

        defaults.setData(u"other"_s, "bytes");
        QCoreApplication::processEvents();
        EXPECT_TRUE(fileText().contains("count=50")) << fileText().toStdString();

        defaults.setInteger(count, 51);
        QCoreApplication::processEvents();
        EXPECT_FALSE(fileText().contains("count=51"));
    }
    EXPECT_TRUE(fileText().contains("count=51")) << fileText().toStdString();
    EXPECT_EQ(QSettingsUserDefaults().integer(count), 51);
}

TEST_F(QSettingsUserDefaultsTest, TheProgramKeepsTheClipboardChangeCountInMemory)
{
    {
        const Platform platform = makeX11Platform();
        platform.userDefaults->setBool(u"flag"_s, true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(fileText().contains("flag=true"));
        for (int count = 1; count <= 3; ++count) {
            platform.userDefaults->setInteger(ClipboardMonitor::changeCountKey, count);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(fileText().contains("changeCount")) << fileText().toStdString();
    }
    EXPECT_TRUE(fileText().contains("changeCount=3")) << fileText().toStdString();
}

TEST_F(QSettingsUserDefaultsTest, AKeyKeptInMemoryCanBeRemoved)
{
    const QString count = u"com.example.count"_s;
    {
        QSettingsUserDefaults defaults(QStringList{count});
        defaults.setInteger(count, 7);
        defaults.remove(count);
        EXPECT_FALSE(defaults.contains(count));
    }
    EXPECT_FALSE(QSettingsUserDefaults().contains(count));
}

// A record with one unreadable member keeps the others, and loading leaves the file as it is.
TEST_F(QSettingsUserDefaultsTest, SettingsWithAnUnreadableMemberAreNotRewrittenByLoading)
{
    AppSettings stored;
    stored.excludedBundleIDs = {u"org.keepassxc.KeePassXC"_s};
    stored.playSoundEffects = true;
    {
        QSettingsUserDefaults defaults;
        AppSettings::load(defaults);
        QJsonObject record = QJsonDocument::fromJson(stored.toJson()).object();
        record.insert(u"retentionDays"_s, u"forever"_s);
        defaults.setData(QString(AppSettings::settingsKey), QJsonDocument(record).toJson(QJsonDocument::Compact));
    }
    const QByteArray before = fileText();

    AppSettings loaded;
    {
        QSettingsUserDefaults defaults;
        loaded = AppSettings::load(defaults);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(loaded, stored);
    EXPECT_EQ(fileText(), before);
}

TEST_F(QSettingsUserDefaultsTest, NewFolderAndFileAreReadableByTheOwnerOnly)
{
    {
        QSettingsUserDefaults defaults;
        defaults.setBool(u"flag"_s, true);
    }
    EXPECT_EQ(modeOf(configHome() + u"/tessarine"_s), 0700);
    EXPECT_EQ(modeOf(settingsFile()), 0600);
    QSettingsUserDefaults reopened;
    EXPECT_TRUE(reopened.boolValue(u"flag"_s));
}

TEST_F(QSettingsUserDefaultsTest, WiderFolderAndFileAreTightenedAndKeepTheirSettings)
{
    {
        QSettingsUserDefaults defaults;
        defaults.setInteger(u"count"_s, 7);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(configHome() + u"/tessarine"_s).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFile()).constData(), 0644), 0);
    {
        QSettingsUserDefaults defaults;
        EXPECT_EQ(defaults.integer(u"count"_s), 7);
        defaults.setInteger(u"count"_s, 8);
    }
    EXPECT_EQ(modeOf(configHome() + u"/tessarine"_s), 0700);
    EXPECT_EQ(modeOf(settingsFile()), 0600);
}

}  // namespace
}  // namespace tessarine
