#include "platform/desktop/XdgAutostartLoginItem.h"

#include "core/system/LaunchAtLoginService.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

class AutostartEntry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString autostart() const { return dir.filePath(QStringLiteral("config/autostart")); }

    QTemporaryDir dir;
};

TEST_F(AutostartEntry, NotRegisteredWithoutAnEntry)
{
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/usr/bin/tessarine"));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(LaunchAtLoginService::isEnabled(item));
}

TEST_F(AutostartEntry, SwitchingOnWritesTessarineDesktopStartingTheExecutable)
{
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/usr/bin/tessarine"));
    ASSERT_TRUE(LaunchAtLoginService::setEnabled(item, true));
    EXPECT_EQ(item.entryPath(), autostart() + QStringLiteral("/tessarine.desktop"));
    const QByteArray contents = readFile(item.entryPath());
    EXPECT_TRUE(contents.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(contents.contains("\nType=Application\n"));
    EXPECT_TRUE(contents.contains("\nExec=\"/usr/bin/tessarine\"\n"));
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_TRUE(LaunchAtLoginService::isEnabled(item));
}

TEST_F(AutostartEntry, WritingLeavesNoTemporaryFileBehind)
{
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/usr/bin/tessarine"));
    ASSERT_TRUE(item.registerItem());
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(QDir(autostart()).entryList(QDir::Files | QDir::Hidden), QStringList{"tessarine.desktop"});
}

TEST_F(AutostartEntry, SwitchingOffRemovesTheEntry)
{
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/usr/bin/tessarine"));
    ASSERT_TRUE(item.registerItem());
    ASSERT_TRUE(LaunchAtLoginService::setEnabled(item, false));
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}

struct DisabledCase {
    const char* name;
    QByteArray contents;
    LoginItemStatus status;
    friend void PrintTo(const DisabledCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class AutostartEntryState : public AutostartEntry, public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(AutostartEntryState, StatusReadsTheEntry)
{
    ASSERT_TRUE(QDir().mkpath(autostart()));
    writeFile(autostart() + QStringLiteral("/tessarine.desktop"), GetParam().contents);
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/usr/bin/tessarine"));
    EXPECT_EQ(item.status(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    All, AutostartEntryState,
    ::testing::Values(
        DisabledCase{"plain", "[Desktop Entry]\nType=Application\nExec=tessarine\n", LoginItemStatus::enabled},
        DisabledCase{"hidden", "[Desktop Entry]\nExec=tessarine\nHidden=true\n", LoginItemStatus::disabled},
        DisabledCase{"hiddenFalse", "[Desktop Entry]\nExec=tessarine\nHidden=false\n", LoginItemStatus::enabled},
        DisabledCase{"gnomeOff", "[Desktop Entry]\nExec=tessarine\nX-GNOME-Autostart-enabled=false\n",
                     LoginItemStatus::disabled},
        DisabledCase{"gnomeOn", "[Desktop Entry]\nExec=tessarine\nX-GNOME-Autostart-enabled=true\n",
                     LoginItemStatus::enabled},
        DisabledCase{"hiddenInOtherGroup", "[Desktop Entry]\nExec=tessarine\n[Desktop Action x]\nHidden=true\n",
                     LoginItemStatus::enabled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutostartEntry, SwitchingOnAnEntryTheSessionSwitchedOffRewritesIt)
{
    ASSERT_TRUE(QDir().mkpath(autostart()));
    writeFile(autostart() + QStringLiteral("/tessarine.desktop"), "[Desktop Entry]\nExec=old\nHidden=true\n");
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/opt/tessarine/bin/tessarine"));
    ASSERT_TRUE(LaunchAtLoginService::setEnabled(item, true));
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_TRUE(readFile(item.entryPath()).contains("Exec=\"/opt/tessarine/bin/tessarine\"\n"));
}

TEST_F(AutostartEntry, SwitchingOffAnEntryTheSessionSwitchedOffKeepsIt)
{
    ASSERT_TRUE(QDir().mkpath(autostart()));
    writeFile(autostart() + QStringLiteral("/tessarine.desktop"), "[Desktop Entry]\nExec=x\nHidden=true\n");
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/usr/bin/tessarine"));
    EXPECT_TRUE(LaunchAtLoginService::setEnabled(item, false));
    EXPECT_TRUE(QFile::exists(item.entryPath()));
}

TEST_F(AutostartEntry, UnwritableFolderRefusesTheChange)
{
    // A file where the autostart folder should be.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
    writeFile(autostart(), "not a folder");
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/usr/bin/tessarine"));
    EXPECT_FALSE(LaunchAtLoginService::setEnabled(item, true));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}

TEST_F(AutostartEntry, DefaultEntryLivesInXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toLocal8Bit());
    XdgAutostartLoginItem item;
    const QString path = item.entryPath();
    const bool registered = item.registerItem();
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("xdg/autostart/tessarine.desktop")));
    EXPECT_TRUE(registered);
    EXPECT_TRUE(QFile::exists(path));
}

struct ExecCase {
    const char* name;
    QString path;
    std::optional<QString> exec;
    friend void PrintTo(const ExecCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class AutostartExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(AutostartExec, QuotesThePathAsOneArgument)
{
    EXPECT_EQ(XdgAutostartLoginItem::execArgument(GetParam().path), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(
    All, AutostartExec,
    ::testing::Values(
        ExecCase{"plain", QStringLiteral("/usr/bin/tessarine"), QStringLiteral("\"/usr/bin/tessarine\"")},
        ExecCase{"spaces", QStringLiteral("/home/a b/tessarine"), QStringLiteral("\"/home/a b/tessarine\"")},
        ExecCase{"shellCharacters", QStringLiteral("/x/$(rm -rf ~)`id`;|&"),
                 QStringLiteral("\"/x/\\\\$(rm -rf ~)\\\\`id\\\\`;|&\"")},
        ExecCase{"quoteAndBackslash", QStringLiteral("/x/\"q\\"), QStringLiteral("\"/x/\\\\\"q\\\\\\\\\"")},
        ExecCase{"fieldCode", QStringLiteral("/x/%f"), QStringLiteral("\"/x/%%f\"")},
        ExecCase{"unicode", QStringLiteral("/home/张三/tessarine"), QStringLiteral("\"/home/张三/tessarine\"")},
        ExecCase{"newline", QStringLiteral("/x\nExec=/bin/evil"), std::nullopt},
        ExecCase{"empty", QString(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutostartEntry, PathThatCannotBeQuotedIsRefused)
{
    XdgAutostartLoginItem item(autostart(), QStringLiteral("/x\nHidden=false"));
    EXPECT_FALSE(item.registerItem());
    EXPECT_FALSE(QFile::exists(item.entryPath()));
}

}  // namespace
}  // namespace tessarine
