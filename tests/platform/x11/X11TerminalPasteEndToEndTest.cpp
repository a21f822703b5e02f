#include "core/system/DirectPasteService.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11Workspace.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"
#include "support/WindowManagerSync.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

const QString kSelf = QStringLiteral("com.tessarine.app");

// The direct paste into a stock xterm, the real program: its terminal hands every byte
// the paste types to a file at once.
class TerminalPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
            SKIP_OR_FAIL_UNDER_CI("xterm is not installed (scripts/bootstrap installs it)");
        ASSERT_TRUE(m_folder.isValid());
        auto pasteboard = std::make_unique<X11Pasteboard>(*QGuiApplication::clipboard());
        m_platform.keys = std::make_unique<X11KeySynthesizer>(pasteboard.get());
        m_platform.pasteboard = std::move(pasteboard);
        m_platform.workspace = std::make_unique<X11Workspace>();
    }

    void TearDown() override
    {
        if (m_xterm.state() == QProcess::NotRunning)
            return;
        const QList<quint32> windows = window_manager_sync::managedWindowsOf(m_xterm.processId());
        m_xterm.kill();
        m_xterm.waitForFinished(3000);
        // The next terminal gets this one's window ids (see WindowManagerSync.h).
        EXPECT_TRUE(window_manager_sync::waitUntilWindowManagerLetGo(windows))
            << "the window manager still manages the ended terminal's windows";
    }

    /// Starts xterm with WM_CLASS `windowClass`; its window in front once this returns.
    std::optional<RunningApplication> startXterm(const QString& windowClass)
    {
        // A file of its own: one left by an earlier terminal would pass for this one's shell being ready.
        m_typed = m_folder.filePath(QStringLiteral("typed-") + windowClass);
        m_xterm.start(QStringLiteral("xterm"),
                      {QStringLiteral("-class"), windowClass, QStringLiteral("-geometry"), QStringLiteral("60x8+40+40"),
                       QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("stty raw -echo; exec cat >\"$1\""), QStringLiteral("sh"), m_typed});
        if (!m_xterm.waitForStarted(5000))
            return std::nullopt;
        std::optional<RunningApplication> front;
        waitFor(
            [&] {
                front = m_platform.workspace->frontApplication();
                // The terminal is ready for the keys once its shell has made the file.
                return front && front->processID == m_xterm.processId() && QFile::exists(m_typed);
            },
            20000);
        if (!front || front->processID != m_xterm.processId())
            return std::nullopt;
        return front;
    }

    QByteArray typed() const
    {
        QFile file(m_typed);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<PasteExecutionOutcome> paste(const QString& text, const RunningApplication& target)
    {
        ClipboardItemRecord record;
        record.id = QStringLiteral("6F1D3E2A-0000-4000-8000-000000000002");
        record.textPreview = text;
        std::optional<PasteExecutionOutcome> outcome;
        DirectPasteService::performPaste(
            m_platform, {.item = record, .enableDirectPaste = true, .targetApplication = target, .selfBundleID = kSelf},
            nullptr, [&](PasteExecutionOutcome o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
    }

    Platform m_platform;
    QTemporaryDir m_folder;
    QProcess m_xterm;
    QString m_typed;
};

TEST_F(TerminalPaste, ReachesAStockXtermThroughPrimaryAndShiftInsert)
{
    for (const QString& windowClass : {QStringLiteral("XTerm"), QStringLiteral("UXTerm")}) {
        SCOPED_TRACE(windowClass.toStdString());
        const std::optional<RunningApplication> xterm = startXterm(windowClass);
        ASSERT_TRUE(xterm.has_value()) << "xterm did not come to the front";
        const QString text = QStringLiteral("pasted into xterm: ls -l ~/Grüße");
        EXPECT_EQ(paste(text, *xterm), PasteExecutionOutcome::pastedDirectly);
        EXPECT_TRUE(waitFor([&] { return typed() == text.toUtf8(); }, 10000)) << typed().toStdString();
        const QMimeData* primary = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->text(), text);
        TearDown();
    }
}

}  // namespace
}  // namespace tessarine
