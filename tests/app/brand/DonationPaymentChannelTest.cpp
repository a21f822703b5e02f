#include "app/brand/DonationPaymentChannel.h"
#include "support/PrintTo.h"

#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

struct ChannelCase {
    const char* name;
    DonationPaymentChannel channel;
    QString raw;
    QString title;
    QColor accent;
    QString resource;
    QString path;
    friend void PrintTo(const ChannelCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.raw); }
};

const ChannelCase kChannels[] = {
    {"wechat", DonationPaymentChannel::wechat, QStringLiteral("wechat"), QStringLiteral("微信赞赏"),
     QColor::fromRgbF(0.03f, 0.76f, 0.38f), QStringLiteral("wechat_qr"), QStringLiteral("/donate/wechat")},
    {"alipay", DonationPaymentChannel::alipay, QStringLiteral("alipay"), QStringLiteral("支付宝"),
     QColor::fromRgbF(0.09f, 0.47f, 1.00f), QStringLiteral("alipay_qr"), QStringLiteral("/donate/alipay")},
};

class DonationChannelValues : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(DonationChannelValues, CarryTheirNameColourResourceAndAddress)
{
    const ChannelCase& c = GetParam();
    EXPECT_EQ(rawValue(c.channel), c.raw);
    EXPECT_EQ(donationPaymentChannelFromRawValue(c.raw), c.channel);
    EXPECT_EQ(title(c.channel), c.title);
    EXPECT_EQ(accentColor(c.channel).rgb(), c.accent.rgb());
    EXPECT_EQ(accentColor(c.channel).alphaF(), 1.0f);
    EXPECT_EQ(resourceName(c.channel), c.resource);

    const QUrl address(fallbackQRContent(c.channel), QUrl::StrictMode);
    ASSERT_TRUE(address.isValid()) << fallbackQRContent(c.channel).toStdString();
    EXPECT_EQ(address.scheme(), QStringLiteral("https"));
    EXPECT_EQ(address.path(), c.path);
    EXPECT_EQ(address.host(), QString::fromLatin1(donationSiteHost));
    // A reserved name: no real site can answer a scan of the generated code.
    EXPECT_TRUE(address.host().endsWith(QStringLiteral(".invalid")));
    EXPECT_FALSE(address.hasQuery());
    EXPECT_FALSE(address.hasFragment());
}

INSTANTIATE_TEST_SUITE_P(All, DonationChannelValues, ::testing::ValuesIn(kChannels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DonationPaymentChannel, AllCasesListWeChatFirst)
{
    ASSERT_EQ(allDonationPaymentChannels.size(), 2u);
    EXPECT_EQ(allDonationPaymentChannels[0], DonationPaymentChannel::wechat);
    EXPECT_EQ(allDonationPaymentChannels[1], DonationPaymentChannel::alipay);
}

TEST(DonationPaymentChannel, OnlyTheExactRawTextNamesAChannel)
{
    for (const QString& text :
         {QStringLiteral("WeChat"), QStringLiteral("WECHAT"), QStringLiteral("Alipay"), QStringLiteral(" wechat"),
          QStringLiteral("alipay "), QStringLiteral("wechat_qr"), QString(), QStringLiteral("paypal")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(donationPaymentChannelFromRawValue(text), std::nullopt);
    }
}

TEST(DonationPaymentChannel, ChannelsHashByTheirRawText)
{
    EXPECT_EQ(qHash(DonationPaymentChannel::wechat, 7), qHash(QStringLiteral("wechat"), 7));
    EXPECT_EQ(qHash(DonationPaymentChannel::alipay, 7), qHash(QStringLiteral("alipay"), 7));
    const QSet<DonationPaymentChannel> set{DonationPaymentChannel::wechat, DonationPaymentChannel::alipay,
                                           DonationPaymentChannel::wechat};
    EXPECT_EQ(set.size(), 2);
}

}  // namespace
}  // namespace tessarine
