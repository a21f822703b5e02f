#include "app/brand/DonationPaymentChannel.h"

namespace tessarine {

QString rawValue(DonationPaymentChannel channel)
{
    switch (channel) {
    case DonationPaymentChannel::wechat:
        return QStringLiteral("wechat");
    case DonationPaymentChannel::alipay:
        return QStringLiteral("alipay");
    }
    return {};
}

std::optional<DonationPaymentChannel> donationPaymentChannelFromRawValue(const QString& raw)
{
    for (const DonationPaymentChannel channel : allDonationPaymentChannels) {
        if (rawValue(channel) == raw)
            return channel;
    }
    return std::nullopt;
}

QString title(DonationPaymentChannel channel)
{
    switch (channel) {
    case DonationPaymentChannel::wechat:
        return QStringLiteral("微信赞赏");
    case DonationPaymentChannel::alipay:
        return QStringLiteral("支付宝");
    }
    return {};
}

QColor accentColor(DonationPaymentChannel channel)
{
    switch (channel) {
    case DonationPaymentChannel::wechat:
        return QColor::fromRgbF(0.03f, 0.76f, 0.38f);
    case DonationPaymentChannel::alipay:
        return QColor::fromRgbF(0.09f, 0.47f, 1.00f);
    }
    return {};
}

QString resourceName(DonationPaymentChannel channel)
{
    return rawValue(channel) + QStringLiteral("_qr");
}

QString fallbackQRContent(DonationPaymentChannel channel)
{
    return QStringLiteral("https://%1/donate/%2").arg(QLatin1StringView(donationSiteHost), rawValue(channel));
}

}  // namespace tessarine
