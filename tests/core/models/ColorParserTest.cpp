#include "core/models/ColorParser.h"

#include "support/PrintTo.h"

#include <gtest/gtest.h>
#include <clocale>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

struct Accepted {
    const char* name;
    QString input;
    QString hex;
    int red;
    int green;
    int blue;
    double alpha;
    friend void PrintTo(const Accepted& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const Accepted kAccepted[] = {
    {"ShortHexIsDoubled", u"#abc"_s, u"#AABBCC"_s, 0xAA, 0xBB, 0xCC, 1.0},
    {"SixDigitsInUpperCase", u"#AABBCC"_s, u"#AABBCC"_s, 0xAA, 0xBB, 0xCC, 1.0},
    {"MixedCaseDigits", u"#aAbBcC"_s, u"#AABBCC"_s, 0xAA, 0xBB, 0xCC, 1.0},
    {"EightDigitsWithOpaqueAlpha", u"#aabbccff"_s, u"#AABBCC"_s, 0xAA, 0xBB, 0xCC, 1.0},
    {"EightDigitsWithHalfAlpha", u"#0A84FF80"_s, u"#0A84FF"_s, 10, 132, 255, 128 / 255.0},
    {"EightDigitsWithZeroAlpha", u"#00000000"_s, u"#000000"_s, 0, 0, 0, 0.0},
    {"SurroundingWhiteSpaceIsTrimmed", u"  #0a84ff\n"_s, u"#0A84FF"_s, 10, 132, 255, 1.0},
    {"TabsAndNoBreakSpacesAreTrimmed", u"\t\u00A0#0a84ff\u3000\r"_s, u"#0A84FF"_s, 10, 132, 255, 1.0},
    {"FunctionalRgb", u"rgb(10, 132, 255)"_s, u"#0A84FF"_s, 10, 132, 255, 1.0},
    {"FunctionalRgbUpperCaseWithSpacesInside", u"RGB( 10 ,132,255 )"_s, u"#0A84FF"_s, 10, 132, 255, 1.0},
    {"FunctionalRgbWithTabsAroundPieces", u"rgb(\t1\t,2,3)"_s, u"#010203"_s, 1, 2, 3, 1.0},
    {"DoubleCommaAddsNoComponent", u"rgb(1,,2,3)"_s, u"#010203"_s, 1, 2, 3, 1.0},
    {"LeadingCommaAddsNoComponent", u"rgb(,1,2,3)"_s, u"#010203"_s, 1, 2, 3, 1.0},
    {"TrailingCommaAddsNoComponent", u"rgb(1,2,3,)"_s, u"#010203"_s, 1, 2, 3, 1.0},
    {"SignsAndLeadingZeros", u"rgb(+10, 007, -0)"_s, u"#0A0700"_s, 10, 7, 0, 1.0},
    {"ComponentBoundaries", u"rgb(0, 255, 0)"_s, u"#00FF00"_s, 0, 255, 0, 1.0},
    {"MixedCaseRgbaPrefix", u"Rgba(1, 2, 3, 0.25)"_s, u"#010203"_s, 1, 2, 3, 0.25},
    {"AlphaWithoutLeadingZero", u"rgba(0, 0, 0, .5)"_s, u"#000000"_s, 0, 0, 0, 0.5},
    {"AlphaWithExponent", u"rgba(0, 0, 0, 5e-1)"_s, u"#000000"_s, 0, 0, 0, 0.5},
    {"AlphaWithPlusSign", u"rgba(0, 0, 0, +1)"_s, u"#000000"_s, 0, 0, 0, 1.0},
    {"AlphaInHexadecimalNotation", u"rgba(0, 0, 0, 0x1p-2)"_s, u"#000000"_s, 0, 0, 0, 0.25},
    {"AlphaZero", u"rgba(9, 9, 9, 0)"_s, u"#090909"_s, 9, 9, 9, 0.0},
    {"FortyTwoCharacters", u"rgba(0000000001, 0000000002, 0000003, 0.5)"_s, u"#010203"_s, 1, 2, 3, 0.5},
};

class ColorParserAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ColorParserAccepts, GivesTheComponentsAndNormalisedHex)
{
    const Accepted& c = GetParam();
    const auto parsed = ColorParser::parse(c.input);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->hex, c.hex);
    EXPECT_EQ(parsed->red, c.red);
    EXPECT_EQ(parsed->green, c.green);
    EXPECT_EQ(parsed->blue, c.blue);
    EXPECT_DOUBLE_EQ(parsed->alpha, c.alpha);
}

INSTANTIATE_TEST_SUITE_P(Table, ColorParserAccepts, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct Rejected {
    const char* name;
    QString input;
    friend void PrintTo(const Rejected& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const Rejected kRejected[] = {
    {"Empty", u""_s},
    {"OnlyWhiteSpace", u"  \n\t "_s},
    {"TwoHexDigits", u"#ab"_s},
    {"FourHexDigits", u"#abcd"_s},
    {"FiveHexDigits", u"#abcde"_s},
    {"SevenHexDigits", u"#abcdef0"_s},
    {"NineHexDigits", u"#abcdef001"_s},
    {"NonHexDigit", u"#GG0000"_s},
    {"SpaceAfterNumberSign", u"# 0A84FF"_s},
    {"FullWidthHexDigits", u"#\uFF41\uFF42\uFF43"_s},
    {"HexWithoutNumberSign", u"0A84FF"_s},
    {"LineBreakInside", u"#0a8\n4ff"_s},
    {"LineBreakInsideFunctional", u"rgb(1,\n2, 3)"_s},
    {"ComponentAbove255", u"rgb(256, 0, 0)"_s},
    {"NegativeComponent", u"rgb(-1, 0, 0)"_s},
    {"FractionalComponent", u"rgb(1.5, 0, 0)"_s},
    {"PercentComponents", u"rgb(50%, 0%, 0%)"_s},
    {"HugeComponentOverflows", u"rgb(99999999999999999999, 0, 0)"_s},
    {"SignWithoutDigits", u"rgb(+, 0, 0)"_s},
    {"PieceOfOnlySpaces", u"rgb(1,  , 2, 3)"_s},
    {"AlphaAboveOne", u"rgba(0, 0, 0, 1.5)"_s},
    {"AlphaBelowZero", u"rgba(0, 0, 0, -0.1)"_s},
    {"AlphaNotANumber", u"rgba(0, 0, 0, nan)"_s},
    {"AlphaInfinite", u"rgba(0, 0, 0, inf)"_s},
    {"AlphaNotWhollyANumber", u"rgba(0, 0, 0, 0.5x)"_s},
    {"AlphaEmpty", u"rgba(0, 0, 0, \t)"_s},
    {"AlphaWithCarriageReturnInside", u"rgba(0, 0, 0, 0.5\r)"_s},
    {"FourPiecesWithRgbPrefix", u"rgb(1, 2, 3, 0.5)"_s},
    {"ThreePiecesWithRgbaPrefix", u"rgba(1, 2, 3)"_s},
    {"TwoPieces", u"rgb(1, 2)"_s},
    {"SpaceBeforeParenthesis", u"rgb (1, 2, 3)"_s},
    {"OtherLetterAfterRgb", u"rgbx(1, 2, 3)"_s},
    {"DotlessIInsteadOfLetter", u"rg\u0131(1, 2, 3)"_s},
    {"MissingClosingParenthesis", u"rgb(1, 2, 3"_s},
    {"TextAfterClosingParenthesis", u"rgb(1, 2, 3);"_s},
    {"ColourName", u"red"_s},
    {"LongColourName", u"orange"_s},
    {"HslNotation", u"hsl(120, 50%, 50%)"_s},
    {"FortyThreeCharacters", u"rgba(0000000001, 0000000002, 00000003, 0.5)"_s},
    {"ThreeCharacters", u"rgb"_s},
};

class ColorParserRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(ColorParserRejects, GivesNoColour)
{
    EXPECT_FALSE(ColorParser::parse(GetParam().input).has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, ColorParserRejects, ::testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorParser, LimitsTheTrimmedTextTo42Characters)
{
    QString padded = u"rgb(1,2,3"_s;
    while (padded.size() < 41)
        padded += u' ';
    padded += u')';
    ASSERT_EQ(padded.size(), 42);
    EXPECT_TRUE(ColorParser::parse(u"  "_s + padded + u"\t"_s).has_value());
    padded.insert(9, u' ');
    EXPECT_FALSE(ColorParser::parse(padded).has_value());
}

TEST(ColorParser, RejectsAMebibyteLongText)
{
    const QString huge(1 << 20, u'#');
    EXPECT_FALSE(ColorParser::parse(huge).has_value());
}

struct CssCase {
    const char* name;
    QString input;
    QString css;
    friend void PrintTo(const CssCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const CssCase kCss[] = {
    {"OpaqueGivesRgb", u"#0A84FF"_s, u"rgb(10, 132, 255)"_s},
    {"HalfAlphaGivesRgbaWithTwoDecimals", u"#0A84FF80"_s, u"rgba(10, 132, 255, 0.50)"_s},
    {"AlphaJustBelowThresholdRoundsToOne", u"rgba(1, 2, 3, 0.9985)"_s, u"rgba(1, 2, 3, 1.00)"_s},
    {"AlphaAtThresholdGivesRgb", u"rgba(1, 2, 3, 0.999)"_s, u"rgb(1, 2, 3)"_s},
    {"ZeroAlpha", u"rgba(1, 2, 3, 0)"_s, u"rgba(1, 2, 3, 0.00)"_s},
    {"FunctionalOpaque", u"RGB( 10 ,132,255 )"_s, u"rgb(10, 132, 255)"_s},
};

class ColorParserCss : public ::testing::TestWithParam<CssCase> {};

TEST_P(ColorParserCss, FormatsTheCssForm)
{
    const auto parsed = ColorParser::parse(GetParam().input);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->rgbCSS(), GetParam().css);
}

INSTANTIATE_TEST_SUITE_P(Table, ColorParserCss, ::testing::ValuesIn(kCss),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorParser, CssFormIgnoresTheProcessLocale)
{
    const QByteArray previous = setlocale(LC_NUMERIC, nullptr);
    // A locale with a decimal comma, where one is installed.
    const bool switched = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const auto parsed = ColorParser::parse(u"rgba(1, 2, 3, 0.25)"_s);
    const QString css = parsed ? parsed->rgbCSS() : QString();
    setlocale(LC_NUMERIC, previous.constData());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_DOUBLE_EQ(parsed->alpha, 0.25);
    EXPECT_EQ(css, u"rgba(1, 2, 3, 0.25)"_s) << (switched ? "de_DE" : "C");
}

TEST(ColorParser, DrawableColourIsSrgbWithTheAlpha)
{
    const auto parsed = ColorParser::parse(u"#0A84FF80"_s);
    ASSERT_TRUE(parsed.has_value());
    const QColor color = parsed->qColor();
    EXPECT_EQ(color.spec(), QColor::Rgb);
    EXPECT_EQ(color.red(), 10);
    EXPECT_EQ(color.green(), 132);
    EXPECT_EQ(color.blue(), 255);
    EXPECT_NEAR(color.alphaF(), 128 / 255.0, 1e-4);
}

TEST(ColorParser, EqualColoursCompareEqualAcrossNotations)
{
    EXPECT_EQ(ColorParser::parse(u"#abc"_s), ColorParser::parse(u"rgb(170, 187, 204)"_s));
    EXPECT_NE(ColorParser::parse(u"#abc"_s), ColorParser::parse(u"rgba(170, 187, 204, 0.5)"_s));
}

}  // namespace
}  // namespace tessarine
