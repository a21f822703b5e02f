#include "core/capture/ClipboardMonitor.h"
#include "core/storage/BlobStore.h"
#include "core/system/DirectPasteService.h"
#include "platform/fake/InMemoryUserDefaults.h"
#include "platform/desktop/SystemClock.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11Workspace.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"
#include "support/WindowManagerSync.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessarine {
namespace {

const QString kSelf = QStringLiteral("com.tessarine.app");

bool hasTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// Runs a tool without blocking the event loop, so this process can keep serving the
// clipboard the tool reads. Its standard output, or none when it failed.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(3000))
        return std::nullopt;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000)) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<QByteArray> clipboardAs(const QString& target)
{
    return runTool(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", target});
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ClipboardItemRecord item(const QString& preview)
{
    ClipboardItemRecord record;
    record.id = QStringLiteral("6F1D3E2A-0000-4000-8000-000000000001");
    record.textPreview = preview;
    return record;
}

class WriteBackToX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
        if (!hasTool("xclip") || !hasTool("xdotool"))
            SKIP_OR_FAIL_UNDER_CI("xclip and xdotool are needed");
        platform.pasteboard = std::make_unique<X11Pasteboard>(*QGuiApplication::clipboard());
        platform.workspace = std::make_unique<X11Workspace>();
        platform.keys = std::make_unique<X11KeySynthesizer>();
    }

    void TearDown() override
    {
        QList<quint32> windows;
        for (auto& target : targets) {
            windows << window_manager_sync::managedWindowsOf(target->process.processId());
            target->process.kill();
            target->process.waitForFinished(3000);
        }
        // The next test's targets get these windows' ids (see WindowManagerSync.h).
        EXPECT_TRUE(window_manager_sync::waitUntilWindowManagerLetGo(windows))
            << "the window manager still manages the ended targets' windows";
    }

    struct PasteTarget {
        QProcess process;
        QString outputPath;
        RunningApplication app;
    };

    // A text window of its own process, in front once this returns.
    PasteTarget* launchTarget(const QString& name)
    {
        // Kept before it is known to have started, so TearDown ends it either way.
        PasteTarget* target = targets.emplace_back(std::make_unique<PasteTarget>()).get();
        target->outputPath = folder.filePath(name + QStringLiteral(".txt"));
        target->process.start(QStringLiteral(TESSARINE_PASTE_TARGET), {target->outputPath});
        if (!target->process.waitForStarted(5000) || !waitFor([&] { return target->process.canReadLine(); }, 10000)) {
            ADD_FAILURE() << "the paste target did not show its window: " << describe(target->process);
            return nullptr;
        }
        const qint64 pid = target->process.processId();
        std::optional<RunningApplication> front;
        if (!waitFor(
                [&] {
                    front = platform.workspace->frontApplication();
                    return front && front->processID == pid;
                },
                10000)) {
            ADD_FAILURE() << "the paste target (process " << pid << ") never came to the front; "
                          << "the active window is " << (front ? front->windowHandle : 0) << " of process "
                          << (front ? front->processID : 0) << "; " << describe(target->process);
            return nullptr;
        }
        target->app = *front;
        return target;
    }

    // The helper's state and what it wrote to stderr, for a failure message.
    static std::string describe(QProcess& process)
    {
        return QStringLiteral("state %1, error \"%2\", stderr \"%3\"")
            .arg(int(process.state()))
            .arg(process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()))
            .toStdString();
    }

    static QByteArray typedText(const PasteTarget& target)
    {
        QFile file(target.outputPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<PasteExecutionOutcome> paste(const ClipboardItemRecord& record,
                                               const std::optional<StoredPasteboardPayload>& payload,
                                               const std::optional<RunningApplication>& target)
    {
        std::optional<PasteExecutionOutcome> outcome;
        DirectPasteService::performPaste(platform,
                                         {.item = record,
                                          .loadPayload = [payload] { return payload; },
                                          .enableDirectPaste = true,
                                          .targetApplication = target,
                                          .selfBundleID = kSelf},
                                         nullptr, [&](PasteExecutionOutcome o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome;
    }

    Platform platform;
    QTemporaryDir folder;
    std::vector<std::unique_ptr<PasteTarget>> targets;
};

TEST_F(WriteBackToX11, WrittenItemIsOfferedPerTypeWithTheSourceMarker)
{
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{
        {PasteboardType::utf8PlainText, QStringLiteral("Grüße, 你好").toUtf8()},
        {PasteboardType::html, QStringLiteral("<b>Grüße</b>, 你好").toUtf8()},
        {PasteboardType::rtf, QByteArray("{\\rtf1 Gr\\'fc\\'dfe}")},
    }});
    ASSERT_TRUE(DirectPasteService::writeToPasteboard(item(QStringLiteral("Grüße")), payload, false,
                                                      *platform.pasteboard, kSelf));

    const auto targetsList = clipboardAs(QStringLiteral("TARGETS"));
    ASSERT_TRUE(targetsList);
    const QList<QByteArray> offered = targetsList->split('\n');
    for (const char* type : {"text/plain;charset=utf-8", "text/html", "text/rtf", "org.nspasteboard.source"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(offered.contains(QByteArray(type)));
    }
    EXPECT_EQ(clipboardAs(QStringLiteral("text/plain;charset=utf-8")), QStringLiteral("Grüße, 你好").toUtf8());
    EXPECT_EQ(clipboardAs(QStringLiteral("text/html")), QStringLiteral("<b>Grüße</b>, 你好").toUtf8());
    EXPECT_EQ(clipboardAs(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 Gr\\'fc\\'dfe}"));
    EXPECT_EQ(clipboardAs(QStringLiteral("org.nspasteboard.source")), QByteArray("com.tessarine.app"));
}

TEST_F(WriteBackToX11, ImageItemComesBackByteForByte)
{
    const QByteArray bytes = png(320, 200);
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{{PasteboardType::png, bytes}}});
    ASSERT_TRUE(DirectPasteService::writeToPasteboard(item(QStringLiteral("图片 320 × 200")), payload, false,
                                                      *platform.pasteboard, kSelf));
    EXPECT_EQ(clipboardAs(QStringLiteral("image/png")), bytes);
    EXPECT_EQ(clipboardAs(QStringLiteral("org.nspasteboard.source")), QByteArray("com.tessarine.app"));
}

TEST_F(WriteBackToX11, MonitorIgnoresTheWriteBackAsItsOwnEcho)
{
    QTemporaryDir blobs;
    BlobStore blobStore(blobs.path());
    InMemoryUserDefaults defaults;
    SystemClock clock;
    ClipboardMonitor monitor(*platform.pasteboard, *platform.workspace, blobStore, defaults, clock, kSelf,
                             [] { return AppSettings{}; });
    QList<ExtractedClipboardPackage> captured;
    int passes = 0;
    monitor.onPackageCaptured = [&](const ExtractedClipboardPackage& p) { captured.append(p); };
    monitor.onPermissionStatusChanged = [&](PasteboardPermissionStatus) { ++passes; };
    monitor.start();

    ASSERT_TRUE(DirectPasteService::writeToPasteboard(item(QStringLiteral("written back")), std::nullopt, false,
                                                      *platform.pasteboard, kSelf));
    ASSERT_TRUE(waitFor([&] { return passes >= 1; }, 8000));
    EXPECT_TRUE(captured.isEmpty());

    // The same monitor still records another program's copy.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"});
    ASSERT_TRUE(xclip.waitForStarted(3000));
    xclip.write("copied by another program");
    xclip.closeWriteChannel();
    ASSERT_TRUE(waitFor([&] { return !captured.isEmpty(); }, 8000));
    EXPECT_EQ(captured.first().record.textPreview, QStringLiteral("copied by another program"));
    xclip.kill();
    xclip.waitForFinished(3000);
}

TEST_F(WriteBackToX11, FailedPasteLeavesTheUsersClipboardAlone)
{
    ASSERT_TRUE(runTool(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, "the user's own copy"));
    ASSERT_TRUE(waitFor([&] { return platform.pasteboard->string(PasteboardType::utf8PlainText).has_value(); }));
    EXPECT_EQ(paste(item(QString()), std::nullopt, std::nullopt), PasteExecutionOutcome::failedToRestorePayload);
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("the user's own copy"));
}

TEST_F(WriteBackToX11, DirectPasteTypesTheItemIntoTheRememberedWindow)
{
    PasteTarget* editor = launchTarget(QStringLiteral("editor"));
    ASSERT_TRUE(editor);
    PasteTarget* other = launchTarget(QStringLiteral("other"));
    ASSERT_TRUE(other);

    const QString text = QStringLiteral("Pasted by Tessarine – 粘贴成功");
    EXPECT_EQ(paste(item(text), std::nullopt, editor->app), PasteExecutionOutcome::pastedDirectly);
    EXPECT_TRUE(waitFor([&] { return typedText(*editor) == text.toUtf8(); }, 8000)) << typedText(*editor).toStdString();
    EXPECT_TRUE(typedText(*other).isEmpty());
    const auto front = platform.workspace->frontApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processID, editor->app.processID);
}

TEST_F(WriteBackToX11, ATargetTheWindowManagerWillNotActivateGetsNoPasteAndNeitherDoesTheFront)
{
    PasteTarget* editor = launchTarget(QStringLiteral("editor"));
    ASSERT_TRUE(editor);
    PasteTarget* other = launchTarget(QStringLiteral("other"));
    ASSERT_TRUE(other);
    // Withdrawn, the editor's window still exists but the window manager will not activate it.
    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowunmap"), QStringLiteral("--sync"), QString::number(editor->app.windowHandle)}));

    const QString text = QStringLiteral("meant for the editor only");
    EXPECT_EQ(paste(item(text), std::nullopt, editor->app), PasteExecutionOutcome::copiedOnlyTargetNotActive);

    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), text.toUtf8()) << "the item waits on the clipboard";
    // The shortcut would have reached the window in front by now had it been posted.
    spinEventLoop(500);
    EXPECT_TRUE(typedText(*other).isEmpty()) << typedText(*other).toStdString();
    EXPECT_TRUE(typedText(*editor).isEmpty());
    const auto front = platform.workspace->frontApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processID, other->app.processID);
}

// The target closes right after Return: the window behind it gets the focus, and must not get
// the keys meant for the closed one, which may type a password.
TEST_F(WriteBackToX11, KeysMeantForAClosedWindowReachNoOtherWindow)
{
    PasteTarget* behind = launchTarget(QStringLiteral("behind"));
    ASSERT_TRUE(behind);
    PasteTarget* closing = launchTarget(QStringLiteral("closing"));
    ASSERT_TRUE(closing);
    const QString secret = QStringLiteral("correct horse battery staple");
    ASSERT_TRUE(DirectPasteService::writeToPasteboard(item(secret), std::nullopt, false, *platform.pasteboard, kSelf));

    closing->process.kill();
    closing->process.waitForFinished(3000);
    std::optional<RunningApplication> front;
    ASSERT_TRUE(waitFor(
        [&] {
            front = platform.workspace->frontApplication();
            return front && front->processID == behind->app.processID
                && platform.workspace->activeWindowHasKeyboardFocus();
        },
        10000))
        << "the window behind never came forward";

    EXPECT_EQ(platform.keys->postPasteShortcut(closing->app.windowHandle), PasteShortcutResult::targetLost);
    // Keys to one window arrive in the order sent: had the first shortcut reached the window
    // behind, it would hold the text twice once the second has been typed.
    EXPECT_EQ(platform.keys->postPasteShortcut(behind->app.windowHandle), PasteShortcutResult::posted);
    EXPECT_TRUE(waitFor([&] { return !typedText(*behind).isEmpty(); }, 8000));
    EXPECT_EQ(typedText(*behind), secret.toUtf8());
}

TEST_F(WriteBackToX11, KeysGoOnlyToTheTargetWhileItIsActiveAndFocused)
{
    PasteTarget* target = launchTarget(QStringLiteral("target"));
    ASSERT_TRUE(target);
    PasteTarget* front = launchTarget(QStringLiteral("front"));
    ASSERT_TRUE(front);
    const QString text = QStringLiteral("only for the target");
    ASSERT_TRUE(DirectPasteService::writeToPasteboard(item(text), std::nullopt, false, *platform.pasteboard, kSelf));

    // The target is not the active window: nothing is typed anywhere.
    EXPECT_EQ(platform.keys->postPasteShortcut(target->app.windowHandle), PasteShortcutResult::targetLost);
    EXPECT_EQ(platform.keys->postPasteShortcut(front->app.windowHandle), PasteShortcutResult::posted);
    EXPECT_TRUE(waitFor([&] { return !typedText(*front).isEmpty(); }, 8000));
    EXPECT_EQ(typedText(*front), text.toUtf8()) << "typed once, by the second shortcut only";
    EXPECT_TRUE(typedText(*target).isEmpty());
}

TEST_F(WriteBackToX11, ModifierStillHeldFromTheHotKeyDoesNotSpoilThePaste)
{
    PasteTarget* editor = launchTarget(QStringLiteral("editor"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {"keydown", "shift", "super"}));
    const auto outcome = paste(item(QStringLiteral("with shift held")), std::nullopt, editor->app);
    runTool(QStringLiteral("xdotool"), {"keyup", "shift", "super"});
    EXPECT_EQ(outcome, PasteExecutionOutcome::pastedDirectly);
    EXPECT_TRUE(waitFor([&] { return typedText(*editor) == "with shift held"; }, 8000))
        << typedText(*editor).toStdString();
}

}  // namespace
}  // namespace tessarine
