#include "core/ocr/VisionOCRService.h"

#include "platform/fake/FakeTextRecognizer.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace tessarine {
namespace {

struct JoinCase {
    const char* name;
    std::optional<QStringList> lines;
    std::optional<QString> text;
    friend void PrintTo(const JoinCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class OcrJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(OcrJoin, JoinsLinesWithLineFeedsAndTrims)
{
    EXPECT_EQ(VisionOCRService::joinedText(GetParam().lines), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(All, OcrJoin,
                         ::testing::Values(JoinCase{"twoLines", QStringList{"Hello World", "你好世界"},
                                                    QStringLiteral("Hello World\n你好世界")},
                                           JoinCase{"trimmedAtBothEnds", QStringList{"  first", "last \n"},
                                                    QStringLiteral("first\nlast")},
                                           JoinCase{"noRecognition", std::nullopt, std::nullopt},
                                           JoinCase{"noLines", QStringList{}, std::nullopt},
                                           JoinCase{"onlyBlankLines", QStringList{" ", "\t", ""}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

class Ocr : public ::testing::Test {
protected:
    FakeTextRecognizer recognizer;
};

TEST_F(Ocr, DeliversTheJoinedTextLaterOnTheMainThread)
{
    recognizer.setResult(QStringList{"Invoice 42", "发票"});
    std::optional<QString> text;
    bool called = false;
    bool onMainThread = false;
    VisionOCRService::recognizeText(recognizer, QByteArray("image"), nullptr, [&](std::optional<QString> result) {
        called = true;
        text = result;
        onMainThread = QThread::currentThread() == qApp->thread();
    });
    EXPECT_FALSE(called);
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_EQ(text, QStringLiteral("Invoice 42\n发票"));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(recognizer.requests(), QList<QByteArray>{"image"});
}

TEST_F(Ocr, ImageWithoutTextGivesNoText)
{
    recognizer.setResult(QStringList{});
    bool called = false;
    std::optional<QString> text = QStringLiteral("unset");
    VisionOCRService::recognizeText(recognizer, QByteArray("image"), nullptr, [&](std::optional<QString> result) {
        called = true;
        text = result;
    });
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_EQ(text, std::nullopt);
}

TEST_F(Ocr, NothingIsDeliveredOnceTheContextIsGone)
{
    recognizer.setResult(QStringList{"text"});
    auto context = std::make_unique<QObject>();
    bool called = false;
    VisionOCRService::recognizeText(recognizer, QByteArray("image"), context.get(),
                                    [&](std::optional<QString>) { called = true; });
    context.reset();
    spinEventLoop(20);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tessarine
