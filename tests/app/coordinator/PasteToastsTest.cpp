#include "app/coordinator/PasteToasts.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

struct ToastCase {
    const char* name;
    PasteExecutionOutcome outcome;
    bool asPlainText;
    PasteOrigin origin;
    std::optional<QString> toast;
    friend void PrintTo(const ToastCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class PasteToastsTest : public ::testing::TestWithParam<ToastCase> {};

TEST_P(PasteToastsTest, TellsHowThePasteEnded)
{
    const ToastCase& c = GetParam();
    EXPECT_EQ(pasteOutcomeToast(c.outcome, c.asPlainText, c.origin), c.toast);
}

using O = PasteExecutionOutcome;

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteToastsTest,
    ::testing::Values(
        ToastCase{"pastedIsQuiet", O::pastedDirectly, false, PasteOrigin::panel, std::nullopt},
        ToastCase{"needsAccessibility", O::copiedOnlyNeedsAccessibility, false, PasteOrigin::panel,
                  QStringLiteral("已复制到剪贴板（X 服务器支持 XTest 合成按键后可自动 Ctrl+V 粘贴）")},
        ToastCase{"copied", O::copiedOnlyByPreference, false, PasteOrigin::panel, QStringLiteral("已复制到剪贴板")},
        ToastCase{"copiedPlain", O::copiedOnlyByPreference, true, PasteOrigin::panel,
                  QStringLiteral("已复制纯文本到剪贴板")},
        ToastCase{"restoreFailed", O::failedToRestorePayload, false, PasteOrigin::panel,
                  QStringLiteral("无法还原该剪贴板内容")},
        ToastCase{"stackPastedIsQuiet", O::pastedDirectly, false, PasteOrigin::stack, std::nullopt},
        ToastCase{"stackNeedsAccessibilityIsQuiet", O::copiedOnlyNeedsAccessibility, false, PasteOrigin::stack,
                  std::nullopt},
        ToastCase{"stackCopiedIsQuiet", O::copiedOnlyByPreference, true, PasteOrigin::stack, std::nullopt},
        ToastCase{"stackRestoreFailedSpeaks", O::failedToRestorePayload, false, PasteOrigin::stack,
                  QStringLiteral("无法还原该剪贴板内容")},
        ToastCase{"unreadable", O::storedPayloadUnreadable, false, PasteOrigin::panel,
                  QStringLiteral("无法还原该剪贴板内容：保存的数据已丢失或损坏")},
        ToastCase{"stackUnreadableSpeaks", O::storedPayloadUnreadable, true, PasteOrigin::stack,
                  QStringLiteral("无法还原该剪贴板内容：保存的数据已丢失或损坏")},
        ToastCase{"targetNotActive", O::copiedOnlyTargetNotActive, false, PasteOrigin::panel,
                  QStringLiteral("已复制到剪贴板（目标窗口未能切换到前台，未自动粘贴）")},
        ToastCase{"stackTargetNotActiveSpeaks", O::copiedOnlyTargetNotActive, false, PasteOrigin::stack,
                  QStringLiteral("已复制到剪贴板（目标窗口未能切换到前台，未自动粘贴）")},
        ToastCase{"onlyInSomeModesSaysHowToPaste", O::pastedOnlyInSomeModes, false, PasteOrigin::panel,
                  QStringLiteral("已复制到剪贴板和 PRIMARY 选区并按下 Shift+Insert；若未粘贴，请在插入模式下按 "
                                 "Shift+Insert，或在普通模式下输入 \"+p")},
        ToastCase{"stackOnlyInSomeModesSpeaks", O::pastedOnlyInSomeModes, true, PasteOrigin::stack,
                  QStringLiteral("已复制到剪贴板和 PRIMARY 选区并按下 Shift+Insert；若未粘贴，请在插入模式下按 "
                                 "Shift+Insert，或在普通模式下输入 \"+p")}),
    [](const ::testing::TestParamInfo<ToastCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
