#include "core/models/UnicodeText.h"

#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

struct CountCase {
    const char* name;
    QString text;
    qsizetype count;
};

const CountCase kCounts[] = {
    {"Empty", QString(), 0},
    {"Ascii", u"abc"_s, 3},
    {"CarriageReturnLineFeedIsOne", u"a\r\nb"_s, 3},
    {"LineFeedCarriageReturnIsTwo", u"a\n\rb"_s, 4},
    {"CombiningAccent", u"e\u0301e"_s, 2},
    {"Chinese", u"密码账号"_s, 4},
    {"HangulSyllables", u"한국어"_s, 3},
    {"ConjoiningJamo", u"\u1100\u1161\u11A8"_s, 1},
    {"FamilyEmoji", u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, 1},
    {"FlagPair", u"\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5"_s, 2},
    {"FullWidthForms", u"ａｂｃ"_s, 3},
    {"AsciiThenCombining", QString(300, u'a') + u"\u0301"_s, 300},
};

class UnicodeTextCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(UnicodeTextCount, CountsExtendedGraphemeClusters)
{
    EXPECT_EQ(UnicodeText::graphemeCount(GetParam().text), GetParam().count);
}

TEST_P(UnicodeTextCount, CapsTheCountJustAboveTheLimit)
{
    const QString& text = GetParam().text;
    const qsizetype count = GetParam().count;
    for (qsizetype cap = 0; cap <= count + 1; ++cap) {
        SCOPED_TRACE(cap);
        EXPECT_EQ(UnicodeText::graphemeCount(text, cap), qMin(count, cap + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnicodeTextCount, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeText, CapsLongTextsOnTheSlowPath)
{
    const QString accented = u"e\u0301"_s.repeated(100000);
    EXPECT_EQ(UnicodeText::graphemeCount(accented, 1200), 1201);
    EXPECT_EQ(UnicodeText::graphemeCount(accented, 99999), 100000);
    EXPECT_EQ(UnicodeText::graphemeCount(accented, 100000), 100000);
    EXPECT_EQ(UnicodeText::graphemeCount(accented), 100000);
}

TEST(UnicodeText, TrimsWhiteSpaceAndLineBreaks)
{
    EXPECT_EQ(UnicodeText::trimmed(u" \t\n\r\u000B\u000C\u0085\u00A0\u2028\u2029\u3000x y\u2003"_s),
              u"x y"_s);
    EXPECT_EQ(UnicodeText::trimmed(u"\u200Bx"_s), u"\u200Bx"_s);  // zero-width space is no space
    EXPECT_TRUE(UnicodeText::trimmed(u" \n "_s).isEmpty());
}

TEST(UnicodeText, TrimsOnlySpacesAndTabsWhenAskedTo)
{
    EXPECT_EQ(UnicodeText::trimmedSpacesAndTabs(u" \t\u3000x\u00A0"_s), u"x"_s);
    EXPECT_EQ(UnicodeText::trimmedSpacesAndTabs(u"\nx\r"_s), u"\nx\r"_s);
}

TEST(UnicodeText, RecognisesEveryLineBreak)
{
    for (char16_t c : {u'\n', u'\v', u'\f', u'\r', u'\u0085', u'\u2028', u'\u2029'})
        EXPECT_TRUE(UnicodeText::isLineBreak(QChar(c))) << int(c);
    for (char16_t c : {u' ', u'\t', u'\u00A0', u'a'})
        EXPECT_FALSE(UnicodeText::isLineBreak(QChar(c))) << int(c);
}

TEST(UnicodeText, ComparesPrefixesByLowerCasing)
{
    EXPECT_TRUE(UnicodeText::startsWithLowerCased(u"HTTPS://x"_s, u"https://"));
    EXPECT_TRUE(UnicodeText::startsWithLowerCased(u"RgBa(1"_s, u"rgba("));
    EXPECT_FALSE(UnicodeText::startsWithLowerCased(u"http\u017F://x"_s, u"https://"));
    EXPECT_FALSE(UnicodeText::startsWithLowerCased(u"rgb"_s, u"rgba("));
}

}  // namespace
}  // namespace tessarine
