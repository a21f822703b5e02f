#include "app/coordinator/CaptureDropNotice.h"

namespace tessarine {

QString CaptureDropNotice::notificationBody(CaptureDropReason reason)
{
    switch (reason) {
    case CaptureDropReason::tooLarge:
        return QStringLiteral("复制的内容太大，无法保存到剪贴板历史（单次最多 512 MB）。");
    case CaptureDropReason::tooSlow:
        return QStringLiteral("复制内容的来源程序没有及时交出内容，这次复制没有保存到剪贴板历史。");
    }
    return {};
}

QString CaptureDropNotice::toastText(CaptureDropReason reason)
{
    switch (reason) {
    case CaptureDropReason::tooLarge:
        return QStringLiteral("复制的内容太大，未记录");
    case CaptureDropReason::tooSlow:
        return QStringLiteral("读取复制的内容超时，未记录");
    }
    return {};
}

}  // namespace tessarine
