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

// The direct paste into real editors that bind Control+V to something else. Each editor
// writes its buffer to a file whenever the buffer changes, so the test sees exactly what
// the paste inserted.
class EditorPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
        ASSERT_TRUE(m_folder.isValid());
        auto pasteboard = std::make_unique<X11Pasteboard>(*QGuiApplication::clipboard());
        m_platform.keys = std::make_unique<X11KeySynthesizer>(pasteboard.get());
        m_platform.pasteboard = std::move(pasteboard);
        m_platform.workspace = std::make_unique<X11Workspace>();
        m_buffer = m_folder.filePath(QStringLiteral("buffer"));
    }

    void TearDown() override
    {
        if (m_editor.state() == QProcess::NotRunning)
            return;
        const QList<quint32> windows = window_manager_sync::managedWindowsOf(m_editor.processId());
        m_editor.kill();
        m_editor.waitForFinished(5000);
        EXPECT_TRUE(window_manager_sync::waitUntilWindowManagerLetGo(windows))
            << "the window manager still manages the ended editor's windows";
    }

    /// Starts the editor; its window in front and its buffer file written once it returns.
    std::optional<RunningApplication> startEditor(const QString& program, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No user configuration of the machine's user reaches the editor.
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        // Earlier tests in this process put back variables they found unset as empty ones;
        // gvim stalls at its start on an empty XDG folder list.
        for (const QString& name : environment.keys()) {
            if (environment.value(name).isEmpty())
                environment.remove(name);
        }
        m_editor.setProcessEnvironment(environment);
        m_editor.start(program, arguments);
        if (!m_editor.waitForStarted(5000))
            return std::nullopt;
        std::optional<RunningApplication> front;
        waitFor(
            [&] {
                front = m_platform.workspace->frontApplication();
                return front && front->processID == m_editor.processId() && QFile::exists(m_buffer);
            },
            30000);
        if (!front || front->processID != m_editor.processId())
            return std::nullopt;
        return front;
    }

    QByteArray buffer() const
    {
        QFile file(m_buffer);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<PasteExecutionOutcome> paste(const QString& text, const RunningApplication& target)
    {
        ClipboardItemRecord record;
        record.id = QStringLiteral("6F1D3E2A-0000-4000-8000-000000000003");
        record.textPreview = text;
        std::optional<PasteExecutionOutcome> outcome;
        DirectPasteService::performPaste(
            m_platform, record, std::nullopt, false, false, true, target, {}, nullptr,
            [&](PasteExecutionOutcome o) { outcome = o; }, kSelf);
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
    }

    Platform m_platform;
    QTemporaryDir m_folder;
    QProcess m_editor;
    QString m_buffer;
};

TEST_F(EditorPaste, ReachesEmacsBufferThroughShiftInsert)
{
    if (QStandardPaths::findExecutable(QStringLiteral("emacs")).isEmpty())
        SKIP_OR_FAIL_UNDER_CI("emacs is not installed (scripts/bootstrap installs it)");
    // An empty buffer of its own that is written to the file on every change, and once
    // at the start to say the editor is ready.
    const QString setup = QStringLiteral("(progn (switch-to-buffer \"paste\")"
                                         " (write-region \"\" nil \"%1\" nil 'silent)"
                                         " (add-hook 'after-change-functions"
                                         "  (lambda (&rest _) (write-region nil nil \"%1\" nil 'silent)) nil t))")
                              .arg(m_buffer);
    const std::optional<RunningApplication> emacs =
        startEditor(QStringLiteral("emacs"),
                    {QStringLiteral("-Q"), QStringLiteral("--geometry"), QStringLiteral("80x20+40+40"),
                     QStringLiteral("--eval"), setup});
    ASSERT_TRUE(emacs.has_value()) << "emacs did not come to the front";

    const QString text = QStringLiteral("pasted into Emacs: (message \"Grüße\")\nsecond line");
    EXPECT_EQ(paste(text, *emacs), PasteExecutionOutcome::pastedDirectly);
    EXPECT_TRUE(waitFor([&] { return buffer() == text.toUtf8(); }, 10000)) << buffer().toStdString();
}

// gvim as Debian configures it maps Shift+Insert to paste PRIMARY; in Insert mode the item
// lands at the cursor. The outcome still says the keys paste only in some modes, so that the
// user hears how to paste where they did not.
TEST_F(EditorPaste, ReachesGvimInInsertModeThroughPrimaryAndShiftInsert)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gvim")).isEmpty())
        SKIP_OR_FAIL_UNDER_CI("gvim is not installed (scripts/bootstrap installs it)");
    // Debian's own mappings and nothing of any user; the buffer written on every change
    // without an end-of-line added, and once at the start.
    const QString write = QStringLiteral("silent write! %1").arg(m_buffer);
    const std::optional<RunningApplication> gvim =
        startEditor(QStringLiteral("gvim"),
                    {QStringLiteral("-f"), QStringLiteral("-N"), QStringLiteral("-u"), QStringLiteral("NONE"),
                     QStringLiteral("-U"), QStringLiteral("NONE"), QStringLiteral("--cmd"),
                     QStringLiteral("runtime debian.vim"), QStringLiteral("-geometry"), QStringLiteral("80x20+40+40"),
                     QStringLiteral("-c"), QStringLiteral("set nofixeol noeol"), QStringLiteral("-c"),
                     QStringLiteral("autocmd TextChanged,TextChangedI * ") + write, QStringLiteral("-c"), write,
                     QStringLiteral("-c"), QStringLiteral("startinsert")});
    ASSERT_TRUE(gvim.has_value()) << "gvim did not come to the front";
    const QString text = QStringLiteral("pasted into gvim: Grüße\nsecond line");
    EXPECT_EQ(paste(text, *gvim), PasteExecutionOutcome::pastedOnlyInSomeModes);
    EXPECT_TRUE(waitFor([&] { return buffer() == text.toUtf8(); }, 10000)) << buffer().toStdString();
    // Where the keys paste nothing, both selections hold the item for a paste by hand.
    for (const QClipboard::Mode mode : {QClipboard::Selection, QClipboard::Clipboard}) {
        const QMimeData* held = QGuiApplication::clipboard()->mimeData(mode);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->text(), text);
    }
}

}  // namespace
}  // namespace tessarine
