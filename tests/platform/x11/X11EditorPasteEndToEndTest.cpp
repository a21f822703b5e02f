#include "ProgramPasteFixture.h"
#include "support/PrintTo.h"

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

// The direct paste into real editors that bind Control+V to something else. Each editor
// writes its buffer to a file whenever the buffer changes, so the test sees exactly what
// the paste inserted.
class EditorPaste : public ProgramPasteFixture {
protected:
    void SetUp() override
    {
        ProgramPasteFixture::SetUp();
        m_typed = m_folder.filePath(QStringLiteral("buffer"));
    }

    /// Starts the editor; its window in front and its buffer file written once it returns.
    std::optional<RunningApplication> startEditor(const QString& program, const QStringList& arguments)
    {
        m_program.setProcessEnvironment(programEnvironment());
        return startProgram(program, arguments, 30000);
    }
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
                              .arg(m_typed);
    const std::optional<RunningApplication> emacs =
        startEditor(QStringLiteral("emacs"),
                    {QStringLiteral("-Q"), QStringLiteral("--geometry"), QStringLiteral("80x20+40+40"),
                     QStringLiteral("--eval"), setup});
    ASSERT_TRUE(emacs.has_value()) << "emacs did not come to the front";

    const QString text = QStringLiteral("pasted into Emacs: (message \"Grüße\")\nsecond line");
    EXPECT_EQ(paste(text, *emacs), PasteExecutionOutcome::pastedDirectly);
    EXPECT_TRUE(waitFor([&] { return typed() == text.toUtf8(); }, 10000)) << typed().toStdString();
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
    const QString write = QStringLiteral("silent write! %1").arg(m_typed);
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
    EXPECT_TRUE(waitFor([&] { return typed() == text.toUtf8(); }, 10000)) << typed().toStdString();
    // Where the keys paste nothing, both selections hold the item for a paste by hand.
    for (const QClipboard::Mode mode : {QClipboard::Selection, QClipboard::Clipboard}) {
        const QMimeData* held = QGuiApplication::clipboard()->mimeData(mode);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->text(), text);
    }
}

}  // namespace
}  // namespace tessarine
