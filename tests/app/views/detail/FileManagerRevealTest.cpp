#include "app/views/detail/FileManagerReveal.h"
#include "support/PrintTo.h"
#include "support/PrivateBus.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

namespace tessarine {
namespace {

/// A file manager on a private session bus: records what it was asked to show.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shown.append(uris);
    }
};

TEST(FileManagerReveal, WithoutASessionBusOpensTheContainingFolder)
{
    QStringList opened;
    FileManagerReveal reveal(QDBusConnection(QStringLiteral("not connected")),
                             [&](const QString& folder) { opened.append(folder); });
    bool byFileManager = true;
    QObject::connect(&reveal, &FileManagerReveal::finished, [&](const QString&, bool by) { byFileManager = by; });
    reveal.reveal(QStringLiteral("/home/someone/Documents/report.pdf"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/home/someone/Documents")});
    EXPECT_FALSE(byFileManager);
}

TEST(FileManagerReveal, AsksTheFileManagerToShowTheFileSelected)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        SKIP_OR_FAIL_UNDER_CI("dbus-daemon is not available");
    QDBusConnection serving = QDBusConnection::connectToBus(bus.address, QStringLiteral("fm-serving"));
    QDBusConnection asking = QDBusConnection::connectToBus(bus.address, QStringLiteral("fm-asking"));
    ASSERT_TRUE(serving.isConnected());
    ASSERT_TRUE(asking.isConnected());
    FakeFileManager manager;
    ASSERT_TRUE(serving.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serving.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QStringList opened;
    FileManagerReveal reveal(asking, [&](const QString& folder) { opened.append(folder); });
    std::optional<bool> byFileManager;
    QObject::connect(&reveal, &FileManagerReveal::finished, [&](const QString&, bool by) { byFileManager = by; });
    reveal.reveal(QStringLiteral("/tmp/a folder/naïve file.txt"));
    ASSERT_TRUE(waitFor([&] { return byFileManager.has_value(); }));
    EXPECT_TRUE(*byFileManager);
    EXPECT_EQ(manager.shown, QStringList{QStringLiteral("file:///tmp/a%20folder/na%C3%AFve%20file.txt")});
    EXPECT_TRUE(opened.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("fm-serving"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fm-asking"));
}

TEST(FileManagerReveal, WhenNoFileManagerAnswersOpensTheContainingFolder)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        SKIP_OR_FAIL_UNDER_CI("dbus-daemon is not available");
    QDBusConnection asking = QDBusConnection::connectToBus(bus.address, QStringLiteral("fm-alone"));
    ASSERT_TRUE(asking.isConnected());
    QStringList opened;
    FileManagerReveal reveal(asking, [&](const QString& folder) { opened.append(folder); });
    std::optional<bool> byFileManager;
    QObject::connect(&reveal, &FileManagerReveal::finished, [&](const QString&, bool by) { byFileManager = by; });
    reveal.reveal(QStringLiteral("/srv/data/dump.sql"));
    ASSERT_TRUE(waitFor([&] { return byFileManager.has_value(); }, 8000));
    EXPECT_FALSE(*byFileManager);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/srv/data")});
    QDBusConnection::disconnectFromBus(QStringLiteral("fm-alone"));
}

}  // namespace
}  // namespace tessarine

#include "FileManagerRevealTest.moc"
