#include "app/TessarineApplication.h"
#include "app/views/detail/SelectableText.h"
#include "app/views/panel/PanelSearchField.h"
#include "app/views/theme/VeskTheme.h"

#include <gmock/gmock.h>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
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

/// What a menu says, without its mnemonics and shortcuts.
QStringList menuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0).remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    }
    return texts;
}

// The test main runs on the program's own application object, as the program does.
TEST(TessarineApplication, QtsOwnDialogsAndMenusSpeakChinese)
{
    ASSERT_NE(qobject_cast<TessarineApplication*>(QCoreApplication::instance()), nullptr);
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

    PanelSearchField search;
    const std::unique_ptr<QMenu> searchMenu(search.lineEdit()->createStandardContextMenu());
    EXPECT_EQ(
        menuTexts(*searchMenu),
        (QStringList{QStringLiteral("撤消"), QStringLiteral("重做"), QStringLiteral("剪切"), QStringLiteral("复制"),
                     QStringLiteral("粘贴"), QStringLiteral("删除"), QStringLiteral("全选")}))
        << menuTexts(*searchMenu).join(u'|').toStdString();

    SelectableText detail(QStringLiteral("text"), VeskTheme::systemFont(13), Qt::black, 0);
    const std::unique_ptr<QMenu> detailMenu(detail.createStandardContextMenu());
    EXPECT_EQ(menuTexts(*detailMenu), (QStringList{QStringLiteral("复制"), QStringLiteral("全选")}))
        << menuTexts(*detailMenu).join(u'|').toStdString();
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
