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

// The direct paste into a stock xterm, the real program: its terminal hands every byte
// the paste types to a file at once.
class TerminalPaste : public ProgramPasteFixture {
protected:
    void SetUp() override
    {
        ProgramPasteFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
            SKIP_OR_FAIL_UNDER_CI("xterm is not installed (scripts/bootstrap installs it)");
    }

    /// Starts xterm with WM_CLASS `windowClass`; its window in front once this returns.
    std::optional<RunningApplication> startXterm(const QString& windowClass)
    {
        // A file of its own: one left by an earlier terminal would pass for this one's shell being ready.
        m_typed = m_folder.filePath(QStringLiteral("typed-") + windowClass);
        return startProgram(QStringLiteral("xterm"),
                            {QStringLiteral("-class"), windowClass, QStringLiteral("-geometry"),
                             QStringLiteral("60x8+40+40"), QStringLiteral("-e"), QStringLiteral("sh"),
                             QStringLiteral("-c"), QStringLiteral("stty raw -echo; exec cat >\"$1\""),
                             QStringLiteral("sh"), m_typed},
                            20000);
    }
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
