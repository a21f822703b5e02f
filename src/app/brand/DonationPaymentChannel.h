#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace tessarine {

/// One of the two payment services of the voluntary donation. A plain value.
enum class DonationPaymentChannel { wechat, alipay };

/// Every channel in display order (left to right wherever both codes show).
inline constexpr std::array<DonationPaymentChannel, 2> allDonationPaymentChannels{DonationPaymentChannel::wechat,
                                                                                  DonationPaymentChannel::alipay};

/// The host of the product's donation page. The product has no site of its own yet,
/// so this is a placeholder under the reserved ".invalid" domain: a generated code
/// then never leads a payer to somebody else's page.
inline constexpr char donationSiteHost[] = "tessarine.invalid";

/// "wechat" or "alipay"; also the channel's identifier.
QString rawValue(DonationPaymentChannel channel);
/// Exact match only: any other text, other letter case included, gives none.
std::optional<DonationPaymentChannel> donationPaymentChannelFromRawValue(const QString& raw);
/// The channel's name as shown under its code.
QString title(DonationPaymentChannel channel);
/// The service's brand colour, opaque sRGB.
QColor accentColor(DonationPaymentChannel channel);
/// Base name of the channel's QR image, in the resources and in the custom folder.
QString resourceName(DonationPaymentChannel channel);
/// What a generated code encodes: the donation page of the channel, over https.
QString fallbackQRContent(DonationPaymentChannel channel);

inline size_t qHash(DonationPaymentChannel channel, size_t seed = 0)
{
    return qHash(rawValue(channel), seed);
}

}  // namespace tessarine
