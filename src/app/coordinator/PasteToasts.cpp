#include "app/coordinator/PasteToasts.h"

namespace tessarine {

std::optional<QString> pasteOutcomeToast(PasteExecutionOutcome outcome, bool asPlainText, PasteOrigin origin)
{
    if (outcome == PasteExecutionOutcome::failedToRestorePayload)
        return QStringLiteral("无法还原该剪贴板内容");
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
        break;
    }
    return std::nullopt;
}

}  // namespace tessarine
