#include "ProgramPasteFixture.h"
#include "support/PrintTo.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

// Pastes into a program that goes by the list of types it asked the clipboard for up to two
// seconds, whoever owns the clipboard by then (LibreOffice's generic X11 plugin, played by
// tessarine_cached_targets_paster). Return and Shift+Return in quick turns write contents
// that offer different types.
class CachedTargetsPaste : public ProgramPasteFixture {
protected:
    void SetUp() override
    {
        ProgramPasteFixture::SetUp();
        m_typed = m_folder.filePath(QStringLiteral("pasted"));
    }

    QList<QByteArray> pastedLines() const
    {
        QList<QByteArray> lines = typed().split('\n');
        lines.removeLast();
        return lines;
    }
};

TEST_F(CachedTargetsPaste, AlternatingRichAndPlainPastesEachGiveTheFormAsked)
{
    const std::optional<RunningApplication> paster =
        startProgram(QStringLiteral(TESSARINE_CACHED_TARGETS_PASTER), {m_typed}, 30000);
    ASSERT_TRUE(paster.has_value()) << "the paster did not come to the front";

    struct Step {
        const char* word;
        bool asPlainText;
        QByteArray pasted;
    };
    const Step steps[] = {
        {"first", false, "text/html <b>first</b>"},
        {"second", true, "UTF8_STRING second"},
        {"third", false, "text/html <b>third</b>"},
        {"fourth", true, "UTF8_STRING fourth"},
    };
    QList<QByteArray> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.word);
        // Each paste right after the program has taken the one before: well within the time
        // it keeps the list of types.
        const QByteArray word(step.word);
        const auto [record, payload] = richItem("<b>" + word + "</b>", word);
        EXPECT_EQ(pasteItem(record, payload, step.asPlainText, *paster), PasteExecutionOutcome::pastedDirectly);
        expected.append(step.pasted);
        ASSERT_TRUE(waitFor([&] { return pastedLines().size() == expected.size(); }, 10000)) << typed().toStdString();
    }
    EXPECT_EQ(pastedLines(), expected);
}

}  // namespace
}  // namespace tessarine
