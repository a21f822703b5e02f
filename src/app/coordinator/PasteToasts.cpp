#include "app/coordinator/PasteToasts.h"

namespace tessarine {

std::optional<QString> pasteOutcomeToast(PasteExecutionOutcome outcome, bool asPlainText, PasteOrigin origin)
{
    // Whatever the origin, the user hears when the item did not arrive where it was meant to.
    if (outcome == PasteExecutionOutcome::failedToRestorePayload)
        return QStringLiteral("无法还原该剪贴板内容");
    if (outcome == PasteExecutionOutcome::storedPayloadUnreadable)
        return QStringLiteral("无法还原该剪贴板内容：保存的数据已丢失或损坏");
    if (outcome == PasteExecutionOutcome::copiedOnlyTargetNotActive)
        return QStringLiteral("已复制到剪贴板（目标窗口未能切换到前台，未自动粘贴）");
    // The keys paste there only in Insert mode; elsewhere they pasted nothing.
    if (outcome == PasteExecutionOutcome::pastedOnlyInSomeModes)
        return QStringLiteral("已复制到剪贴板和 PRIMARY 选区并按下 Shift+Insert；若未粘贴，请在插入模式下按 "
                              "Shift+Insert，或在普通模式下输入 \"+p");
    if (origin == PasteOrigin::stack)
        return std::nullopt;
    switch (outcome) {
    case PasteExecutionOutcome::pastedDirectly:
        return std::nullopt;
    case PasteExecutionOutcome::copiedOnlyNeedsAccessibility:
        return QStringLiteral("已复制到剪贴板（X 服务器支持 XTest 合成按键后可自动 Ctrl+V 粘贴）");
    case PasteExecutionOutcome::copiedOnlyByPreference:
        return asPlainText ? QStringLiteral("已复制纯文本到剪贴板") : QStringLiteral("已复制到剪贴板");
    case PasteExecutionOutcome::failedToRestorePayload:
    case PasteExecutionOutcome::storedPayloadUnreadable:
    case PasteExecutionOutcome::copiedOnlyTargetNotActive:
    case PasteExecutionOutcome::pastedOnlyInSomeModes:
        break;
    }
    return std::nullopt;
}

}  // namespace tessarine
