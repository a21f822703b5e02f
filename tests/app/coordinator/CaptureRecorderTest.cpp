#include "app/coordinator/CaptureRecorder.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/StorageTestSupport.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

using testing::package;
using testing::textRecord;

class CaptureRecorderTest : public testing::StorageTest {
protected:
    CaptureRecorder& recorder()
    {
        if (!m_recorder)
            m_recorder = std::make_unique<CaptureRecorder>(db());
        return *m_recorder;
    }

    QStringList storedTexts()
    {
        QStringList texts;
        for (const ClipboardItemRecord& item :
             db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 1000))
            texts.append(item.textPreview);
        return texts;
    }

    std::unique_ptr<CaptureRecorder> m_recorder;
};

TEST_F(CaptureRecorderTest, RecordsANewItemAndARepeatOfIt)
{
    const ExtractedClipboardPackage captured = package(textRecord(QStringLiteral("hello"), m_now));
    const CaptureRecord first = recorder().record(captured, AppSettings{});
    ASSERT_TRUE(first.stored.has_value());
    EXPECT_TRUE(first.stored->wasInsertedNew);
    EXPECT_TRUE(first.error.isEmpty());

    ExtractedClipboardPackage again = package(textRecord(QStringLiteral("hello"), m_now));
    const CaptureRecord second = recorder().record(again, AppSettings{});
    ASSERT_TRUE(second.stored.has_value());
    EXPECT_FALSE(second.stored->wasInsertedNew);
    EXPECT_EQ(second.stored->item.id, first.stored->item.id);
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("hello")});
}

TEST_F(CaptureRecorderTest, PrunesToTheSettingsCountAfterEveryCapture)
{
    AppSettings settings;
    settings.maxHistoryCount = 2;
    for (const char* text : {"one", "two", "three"}) {
        m_now = m_now.addSecs(1);
        ASSERT_TRUE(recorder().record(package(textRecord(QString::fromUtf8(text), m_now)), settings).stored);
    }
    EXPECT_EQ(storedTexts(), (QStringList{QStringLiteral("three"), QStringLiteral("two")}));
}

TEST_F(CaptureRecorderTest, AHugeLimitIsClampedNotWrapped)
{
    AppSettings settings;
    settings.maxHistoryCount = qint64(INT_MAX) + 10;
    settings.retentionDays = qint64(INT_MAX) + 10;
    ASSERT_TRUE(recorder().record(package(textRecord(QStringLiteral("kept"), m_now)), settings).stored);
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("kept")});
}

TEST_F(CaptureRecorderTest, ARefusedStoreAnswersTheErrorText)
{
    // A blob payload goes to the blob folder first; a file in its place makes that fail.
    ASSERT_TRUE(QDir(blobFolder()).removeRecursively());
    QFile blocker(blobFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ClipboardItemRecord large = textRecord(QStringLiteral("large"), m_now);
    large.inlinePayload.reset();
    large.externalBlobKey = QStringLiteral("blobkey");

    const CaptureRecord record = recorder().record(package(large, QByteArrayLiteral("bytes")), AppSettings{});

    EXPECT_FALSE(record.stored.has_value());
    EXPECT_FALSE(record.error.isEmpty());
    EXPECT_TRUE(storedTexts().isEmpty());
}

TEST_F(CaptureRecorderTest, StoresRecognisedTextForItsItem)
{
    const CaptureRecord record = recorder().record(package(textRecord(QStringLiteral("image"), m_now)), AppSettings{});
    ASSERT_TRUE(record.stored);
    EXPECT_TRUE(recorder().storeRecognizedText(record.stored->item.id, QStringLiteral("read text")));
    EXPECT_EQ(item(record.stored->item.id)->ocrText, QStringLiteral("read text"));
}

struct OcrCase {
    const char* name;
    bool enabled;
    bool hasImage;
    bool alreadyRead;
    bool wanted;
    friend void PrintTo(const OcrCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class TextRecognitionWanted : public ::testing::TestWithParam<OcrCase> {};

TEST_P(TextRecognitionWanted, OnlyForANewImageWithRecognitionOn)
{
    const OcrCase& c = GetParam();
    AppSettings settings;
    settings.enableImageOCR = c.enabled;
    ExtractedClipboardPackage captured;
    if (c.hasImage)
        captured.rawImageDataForOCR = QByteArrayLiteral("png");
    ClipboardItemRecord stored;
    if (c.alreadyRead)
        stored.ocrText = QStringLiteral("text");
    EXPECT_EQ(CaptureRecorder::wantsTextRecognition(captured, stored, settings), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRecognitionWanted,
                         ::testing::Values(OcrCase{"newImage", true, true, false, true},
                                           OcrCase{"recognitionOff", false, true, false, false},
                                           OcrCase{"noImage", true, false, false, false},
                                           OcrCase{"alreadyRead", true, true, true, false}),
                         [](const ::testing::TestParamInfo<OcrCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
