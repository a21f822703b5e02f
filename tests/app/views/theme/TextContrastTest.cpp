#include "app/brand/DonationPaymentChannel.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/donation/SplitListDonationRowView.h"
#include "app/views/panel/ScopeFilterBar.h"
#include "app/views/settings/ShortcutRecorderButton.h"
#include "app/views/theme/VeskTheme.h"
#include "support/PrintTo.h"
#include "app/views/ColorSchemePrintTo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessarine {
namespace {

// --- the measure ------------------------------------------------------------------------------

struct RatioCase {
    const char* name;
    QColor first;
    QColor second;
    qreal ratio;
    friend void PrintTo(const RatioCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class ContrastRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(ContrastRatio, ComparesRelativeLuminances)
{
    EXPECT_NEAR(VeskTheme::contrastRatio(GetParam().first, GetParam().second), GetParam().ratio, 0.01);
    EXPECT_NEAR(VeskTheme::contrastRatio(GetParam().second, GetParam().first), GetParam().ratio, 0.01);
}

INSTANTIATE_TEST_SUITE_P(All, ContrastRatio,
                         ::testing::Values(RatioCase{"BlackOnWhite", Qt::black, Qt::white, 21.0},
                                           RatioCase{"SameColour", QColor(0x30, 0x8c, 0xc6), QColor(0x30, 0x8c, 0xc6),
                                                     1.0},
                                           RatioCase{"MidGreyOnWhite", QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                                           RatioCase{"PureRedOnBlack", Qt::red, Qt::black, 5.25},
                                           RatioCase{"PureBlueOnWhite", Qt::blue, Qt::white, 8.59}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextContrast, CompositePaintsTheTopColourOverTheBottomOne)
{
    const QColor shown = VeskTheme::composite(QColor::fromRgbF(1, 0, 0, 0.25f), QColor::fromRgbF(0, 0, 1));
    EXPECT_NEAR(shown.redF(), 0.25, 0.002);
    EXPECT_NEAR(shown.greenF(), 0.0, 0.002);
    EXPECT_NEAR(shown.blueF(), 0.75, 0.002);
    EXPECT_EQ(shown.alpha(), 255);
}

struct LegibleCase {
    const char* name;
    QColor colour;
    QColor background;
    qreal ratio;
    bool darker;
    friend void PrintTo(const LegibleCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class LegibleOn : public ::testing::TestWithParam<LegibleCase> {};

TEST_P(LegibleOn, ShadesTheColourJustEnoughKeepingItsHue)
{
    const LegibleCase& c = GetParam();
    ASSERT_LT(VeskTheme::contrastRatio(c.colour, c.background), c.ratio) << "the case starts below its ratio";
    const QColor shaded = VeskTheme::legibleOn(c.colour, c.background, c.ratio);
    EXPECT_GE(VeskTheme::contrastRatio(shaded, c.background), c.ratio);
    // Just enough: not more than a hair past the ratio.
    EXPECT_LT(VeskTheme::contrastRatio(shaded, c.background), c.ratio + 0.05);
    EXPECT_NEAR(shaded.hslHueF(), c.colour.hslHueF(), 0.01);
    if (c.darker)
        EXPECT_LT(shaded.lightnessF(), c.colour.lightnessF());
    else
        EXPECT_GT(shaded.lightnessF(), c.colour.lightnessF());
}

INSTANTIATE_TEST_SUITE_P(
    All, LegibleOn,
    ::testing::Values(
        LegibleCase{"OrangeOnWhiteDarkens", QColor(0xff, 0x9f, 0x0a), Qt::white, 4.5, true},
        LegibleCase{"GreenOnPaleGreyDarkens", QColor(0x33, 0xc7, 0x59), QColor(0xf0, 0xf2, 0xf5), 4.5, true},
        LegibleCase{"BlueUnderWhiteTextDarkens", QColor(0x30, 0x8c, 0xc6), Qt::white, 7.0, true},
        LegibleCase{"NavyOnNearBlackLightens", QColor(0x1a, 0x2a, 0x80), QColor(0x14, 0x16, 0x20), 4.5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextContrast, LegibleOnLeavesAColourThatIsReadableAlready)
{
    const QColor navy(0x10, 0x20, 0x70);
    EXPECT_EQ(VeskTheme::legibleOn(navy, Qt::white).rgba(), navy.rgba());
}

// --- the texts a user reads, on what lies behind them -----------------------------------------

using Colour = std::function<QColor(ColorScheme)>;

/// `layers` painted back to front over the panel backdrop where it contrasts least.
QColor onBackdrop(ColorScheme scheme, std::initializer_list<QColor> layers)
{
    QColor shown = VeskTheme::panelBackdropColor(scheme);
    for (const QColor& layer : layers)
        shown = VeskTheme::composite(layer, shown);
    return shown;
}

struct TextCase {
    const char* name;
    Colour text;
    Colour background;
    qreal ratio;
    friend void PrintTo(const TextCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

QColor pinnedAccent()
{
    return ScopeFilterBar::accentFromHex(QStringLiteral("#FF9F0A"));
}

const TextCase kTexts[] = {
    {"RelativeTimeOnTheList", VeskTheme::tertiaryLabel,
     [](ColorScheme s) { return onBackdrop(s, {VeskTheme::sidebarFill(s)}); }, VeskTheme::smallTextContrast},
    {"RelativeTimeOnAHoveredRow", VeskTheme::tertiaryLabel,
     [](ColorScheme s) {
         return onBackdrop(s, {VeskTheme::sidebarFill(s), VeskTheme::elevatedControlFill(s)});
     },
     VeskTheme::smallTextContrast},
    {"SearchPlaceholder", VeskTheme::tertiaryLabel,
     [](ColorScheme s) { return onBackdrop(s, {VeskTheme::elevatedControlFill(s)}); }, VeskTheme::smallTextContrast},
    {"SecondaryTextOnTheList", VeskTheme::secondaryLabel,
     [](ColorScheme s) { return onBackdrop(s, {VeskTheme::sidebarFill(s)}); }, VeskTheme::smallTextContrast},
    {"ActivePinnedPill", [](ColorScheme s) { return ScopeFilterBar::activePillTitleColor(pinnedAccent(), s); },
     [](ColorScheme s) { return onBackdrop(s, {ScopeFilterBar::activePillFill(pinnedAccent(), s)}); },
     VeskTheme::smallTextContrast},
    {"ActivePaleBluePinboardPill",
     [](ColorScheme s) { return ScopeFilterBar::activePillTitleColor(QColor(0x64, 0xd2, 0xff), s); },
     [](ColorScheme s) { return onBackdrop(s, {ScopeFilterBar::activePillFill(QColor(0x64, 0xd2, 0xff), s)}); },
     VeskTheme::smallTextContrast},
    {"RecordingPrompt", [](ColorScheme) { return QColor(Qt::white); },
     [](ColorScheme) { return ShortcutRecorderButton::recordingFill(); }, VeskTheme::smallTextContrast},
    {"ThankYouLineOnTheBackdrop", DonationFullShowcaseView::thanksColor,
     [](ColorScheme s) { return onBackdrop(s, {}); }, VeskTheme::smallTextContrast},
    {"ThankYouLineInTheInspector", DonationFullShowcaseView::thanksColor,
     [](ColorScheme s) { return onBackdrop(s, {VeskTheme::detailCanvasFill(s)}); }, VeskTheme::smallTextContrast},
    {"WeChatPayOnTheRow",
     [](ColorScheme s) { return SplitListDonationRowView::serviceColor(DonationPaymentChannel::wechat, false, s); },
     [](ColorScheme s) {
         return onBackdrop(s, {VeskTheme::sidebarFill(s), SplitListDonationRowView::rowFill(false, s)});
     },
     VeskTheme::smallTextContrast},
    {"WeChatPayOnTheSelectedRow",
     [](ColorScheme s) { return SplitListDonationRowView::serviceColor(DonationPaymentChannel::wechat, true, s); },
     [](ColorScheme s) {
         return onBackdrop(s, {VeskTheme::sidebarFill(s), SplitListDonationRowView::rowFill(true, s)});
     },
     VeskTheme::smallTextContrast},
    {"AlipayOnTheSelectedRow",
     [](ColorScheme s) { return SplitListDonationRowView::serviceColor(DonationPaymentChannel::alipay, true, s); },
     [](ColorScheme s) {
         return onBackdrop(s, {VeskTheme::sidebarFill(s), SplitListDonationRowView::rowFill(true, s)});
     },
     VeskTheme::smallTextContrast},
};

class ReadText : public ::testing::TestWithParam<std::tuple<TextCase, ColorScheme>> {};

TEST_P(ReadText, ContrastsEnoughWithWhatLiesBehindIt)
{
    const auto& [c, scheme] = GetParam();
    const QColor background = c.background(scheme);
    const QColor text = VeskTheme::composite(c.text(scheme), background);
    EXPECT_GE(VeskTheme::contrastRatio(text, background), c.ratio)
        << text.name().toStdString() << " on " << background.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(All, ReadText,
                         ::testing::Combine(::testing::ValuesIn(kTexts),
                                            ::testing::Values(ColorScheme::light, ColorScheme::dark)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) == ColorScheme::dark ? "Dark" : "Light");
                         });

}  // namespace
}  // namespace tessarine
