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

    std::optional<PasteExecutionOutcome> pasteItem(const QString& word, bool asPlainText,
                                                   const RunningApplication& target)
    {
        ClipboardItemRecord record;
        record.id = QStringLiteral("6F1D3E2A-0000-4000-8000-000000000003");
        record.kind = ClipboardItemKind::text;
        record.textPreview = word;
        StoredPasteboardPayload payload;
        payload.items.append(StoredPasteboardItem{
            {{PasteboardType::utf8PlainText, word.toUtf8()}, {PasteboardType::html, "<b>" + word.toUtf8() + "</b>"}}});
        payload.plainTextFallback = word;
        std::optional<PasteExecutionOutcome> outcome;
        DirectPasteService::performPaste(m_platform,
                                         {.item = record,
                                          .loadPayload = [payload] { return payload; },
                                          .asPlainText = asPlainText,
                                          .enableDirectPaste = true,
                                          .targetApplication = target,
                                          .selfBundleID = QStringLiteral("com.tessarine.app")},
                                         nullptr, [&](PasteExecutionOutcome o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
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
        EXPECT_EQ(pasteItem(QString::fromLatin1(step.word), step.asPlainText, *paster),
                  PasteExecutionOutcome::pastedDirectly);
        expected.append(step.pasted);
        ASSERT_TRUE(waitFor([&] { return pastedLines().size() == expected.size(); }, 10000)) << typed().toStdString();
    }
    EXPECT_EQ(pastedLines(), expected);
}

}  // namespace
}  // namespace tessarine
