// A large text copied by another program on a real X server: it is stored whole, and the
// program's event loop keeps turning while the capture is built. A transfer that keeps
// arriving is read to its end however long it takes; a copy whose owner never hands it over
// is dropped once the owner has been silent too long, and the user is told.
#include "app/coordinator/AppStore.h"
#include "core/system/GlobalHotKeyManager.h"
#include "platform/fake/FakeDesktopNotifier.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/X11Platform.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tessarine {
namespace {

/// CPU seconds (user and system) of a /proc stat file: the process or one of its threads.
std::optional<double> cpuSeconds(const QString& statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::optional<double> processCpuSeconds()
{
    return cpuSeconds(QStringLiteral("/proc/self/stat"));
}

/// The main thread's id is the process id.
std::optional<double> mainThreadCpuSeconds()
{
    return cpuSeconds(QStringLiteral("/proc/self/task/%1/stat").arg(::getpid()));
}

class LargeCopyOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server");
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            SKIP_OR_FAIL_UNDER_CI("xclip is not installed");
        ASSERT_TRUE(m_home.isValid());
        GlobalHotKeyManager::shared().resetForTesting();
        m_platform = std::make_unique<Platform>(makeX11Platform());
        // The notifications are read here instead of going to a session bus.
        auto notifier = std::make_unique<FakeDesktopNotifier>();
        m_notifier = notifier.get();
        m_platform->notifier = std::move(notifier);
        m_store = std::make_unique<AppStore>(*m_platform, m_home.filePath(QStringLiteral("Tessarine")));
    }

    void TearDown() override
    {
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill();
            m_owner.waitForFinished(3000);
        }
        m_store.reset();
        m_platform.reset();
        GlobalHotKeyManager::shared().resetForTesting();
    }

    /// xclip serves the file as the clipboard, in the foreground, until it is killed.
    bool copyFileElsewhere(const QString& path)
    {
        m_owner.setStandardOutputFile(QProcess::nullDevice());
        m_owner.setStandardErrorFile(QProcess::nullDevice());
        m_owner.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", path});
        return m_owner.waitForStarted(5000);
    }

    QTemporaryDir m_home;
    FakeDesktopNotifier* m_notifier = nullptr;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<AppStore> m_store;
    QProcess m_owner;
};

TEST_F(LargeCopyOnX11, ALargeTextIsStoredWholeWhileTheEventLoopKeepsTurning)
{
    // 64 MiB of prose: decoding, hashing and encoding it take long enough to see where.
    QByteArray text;
    const QByteArray line = "The quick brown fox jumps over the lazy dog; 敏捷的棕色狐狸。 0123456789\n";
    text.reserve(64 << 20);
    while (text.size() + line.size() <= (64 << 20))
        text += line;
    const QString path = m_home.filePath(QStringLiteral("large.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }

    // A 10 ms tick on the main thread: it only runs while the event loop turns.
    int ticksWhileBuilt = 0;
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
        if (m_store->monitor().isCaptureInFlight())
            ++ticksWhileBuilt;
    });

    const double mainBefore = mainThreadCpuSeconds().value_or(0);
    const double processBefore = processCpuSeconds().value_or(0);
    ASSERT_TRUE(copyFileElsewhere(path));
    sinceTick.start();
    ticker.start();
    ASSERT_TRUE(waitFor([&] { return !m_store->items().isEmpty(); }, 120000)) << "the copy was not stored";
    ticker.stop();
    const double mainCpu = mainThreadCpuSeconds().value_or(0) - mainBefore;
    const double processCpu = processCpuSeconds().value_or(0) - processBefore;
    RecordProperty("longest_gap_ms", int(longestGapMs));
    RecordProperty("main_thread_cpu_ms", int(mainCpu * 1000));
    RecordProperty("process_cpu_ms", int(processCpu * 1000));

    const ClipboardItemRecord item = m_store->items().first();
    EXPECT_EQ(item.kind, ClipboardItemKind::text);
    EXPECT_GE(item.byteCount, text.size());
    ASSERT_TRUE(item.externalBlobKey.has_value());
    const std::optional<StoredPasteboardPayload> payload = m_store->database().loadPayload(item);
    ASSERT_TRUE(payload.has_value());
    ASSERT_EQ(payload->items.size(), 1);
    EXPECT_TRUE(payload->items.first().representations.value(PasteboardType::utf8PlainText) == text)
        << "the copied bytes are stored whole";
    EXPECT_TRUE(payload->plainTextFallback == QString::fromUtf8(text)) << "and so is the text";

    // The heavy part ran elsewhere: the event loop kept turning meanwhile, and most of the
    // capture's CPU time was not the main thread's.
    EXPECT_GE(ticksWhileBuilt, 3);
    EXPECT_LT(mainCpu, 0.5 * processCpu) << "main thread " << mainCpu << " s of " << processCpu << " s";
    EXPECT_FALSE(m_store->historyWriteFailure().has_value());
}

// 200 MiB, within the 512 MiB cap: the owner hands it over in pieces for longer than any
// fixed read time would allow on a busy machine, and it is stored.
TEST_F(LargeCopyOnX11, A200MiBTextIsStored)
{
    constexpr qsizetype size = 200 << 20;
    const QByteArray line = "Pack my box with five dozen liquor jugs; 0123456789 敏捷的棕色狐狸。\n";
    QByteArray text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    text.append(size - text.size(), '.');
    const QString path = m_home.filePath(QStringLiteral("large.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    QList<CaptureDropReason> dropped;
    QObject::connect(m_store.get(), &AppStore::captureDropped,
                     [&](CaptureDropReason reason) { dropped.append(reason); });
    ASSERT_TRUE(copyFileElsewhere(path));
    ASSERT_TRUE(waitFor([&] { return !m_store->items().isEmpty() || !dropped.isEmpty(); }, 400000));
    ASSERT_TRUE(dropped.isEmpty()) << "the copy was dropped";
    const ClipboardItemRecord item = m_store->items().first();
    EXPECT_EQ(item.kind, ClipboardItemKind::text);
    EXPECT_GE(item.byteCount, size);
    const std::optional<StoredPasteboardPayload> payload = m_store->database().loadPayload(item);
    ASSERT_TRUE(payload.has_value());
    ASSERT_EQ(payload->items.size(), 1);
    EXPECT_TRUE(payload->items.first().representations.value(PasteboardType::utf8PlainText) == text)
        << "the copied bytes are stored whole";
    EXPECT_FALSE(m_store->historyWriteFailure().has_value());
}

TEST_F(LargeCopyOnX11, ACopyWhoseOwnerNeverAnswersIsDroppedAndTheUserIsTold)
{
    QList<CaptureDropReason> dropped;
    QObject::connect(m_store.get(), &AppStore::captureDropped,
                     [&](CaptureDropReason reason) { dropped.append(reason); });
    m_owner.start(QStringLiteral(TESSARINE_CLIPBOARD_OWNER), {QStringLiteral("silent")});
    ASSERT_TRUE(m_owner.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return m_owner.canReadLine(); }, 10000));
    ASSERT_EQ(m_owner.readLine().trimmed(), "ready");

    ASSERT_TRUE(waitFor([&] { return !dropped.isEmpty(); }, X11SelectionReader::stepTimeoutMs + 15000));
    EXPECT_EQ(dropped, QList{CaptureDropReason::tooSlow});
    ASSERT_EQ(m_notifier->sent().size(), 1);
    EXPECT_EQ(m_notifier->sent().first().summary, QStringLiteral("Tessarine 未记录刚才复制的内容"));
    EXPECT_TRUE(m_store->items().isEmpty());
    EXPECT_FALSE(m_store->historyWriteFailure().has_value()) << "a notice, not a failing history";

    // The next copy is recorded as usual, and nothing more is told.
    m_owner.kill();
    m_owner.waitForFinished(3000);
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"});
    ASSERT_TRUE(xclip.waitForStarted(5000));
    xclip.write("after the silent owner");
    xclip.closeWriteChannel();
    ASSERT_TRUE(waitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000));
    ASSERT_TRUE(waitFor([&] { return !m_store->items().isEmpty(); }, 15000));
    EXPECT_EQ(m_store->items().first().textPreview, QStringLiteral("after the silent owner"));
    EXPECT_EQ(m_notifier->sent().size(), 1);
}

}  // namespace
}  // namespace tessarine

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
