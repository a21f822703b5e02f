#include "app/TessarineApplication.h"

#include <gmock/gmock.h>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <stdexcept>

namespace tessarine {
namespace {

TEST(TessarineApplication, ADeliveryThatReturnsPassesItsAnswerOn)
{
    EXPECT_TRUE(TessarineApplication::deliverOrEnd([] { return true; }));
    EXPECT_FALSE(TessarineApplication::deliverOrEnd([] { return false; }));
}

TEST(TessarineApplication, QtsOwnButtonsAndFileDialogSpeakChinese)
{
    QTranslator* translator = TessarineApplication::installQtChineseTranslations();
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations (qt6-translations-l10n) are not installed";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << labels.join(u'|').toStdString();

    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(QMessageBox(QMessageBox::NoIcon, {}, {}, QMessageBox::Cancel).button(QMessageBox::Cancel)->text(),
              QStringLiteral("Cancel"));
}

TEST(TessarineApplicationDeathTest, AnExceptionEndsTheProgramWithAClearMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Said once, not once by the program and again by its log.
    const auto saidOnce = ::testing::Truly([](const std::string& output) {
        const std::string message = "Tessarine stopped after an unexpected error: the disk vanished";
        const std::size_t first = output.find(message);
        return first != std::string::npos && output.find(message, first + 1) == std::string::npos;
    });
    EXPECT_EXIT(TessarineApplication::deliverOrEnd([]() -> bool { throw std::runtime_error("the disk vanished"); }),
                ::testing::ExitedWithCode(TessarineApplication::unexpectedErrorExitCode), saidOnce);
}

TEST(TessarineApplicationDeathTest, RunningOutOfMemoryOutsideACaptureEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TessarineApplication::deliverOrEnd([]() -> bool { throw std::bad_alloc(); }),
                ::testing::ExitedWithCode(TessarineApplication::unexpectedErrorExitCode),
                "unexpected error: std::bad_alloc");
}

TEST(TessarineApplicationDeathTest, AnExceptionOfUnknownTypeEndsTheProgramToo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TessarineApplication::deliverOrEnd([]() -> bool { throw 42; }),
                ::testing::ExitedWithCode(TessarineApplication::unexpectedErrorExitCode),
                "an exception of unknown type");
}

}  // namespace
}  // namespace tessarine
