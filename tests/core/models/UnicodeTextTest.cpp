#include "core/models/UnicodeText.h"

#include "support/PrintTo.h"

#include <QTextLayout>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

struct CountCase {
    const char* name;
    QString text;
    qsizetype count;
    friend void PrintTo(const CountCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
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
    EXPECT_EQ(UnicodeText::trimmed(u" \t\n\r\u000B\u000C\u0085\u00A0\u2028\u2029\u3000x y\u2003"_s), u"x y"_s);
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

TEST(UnicodeText, ShowsEveryDirectionalControlAsAVisibleMark)
{
    const char16_t controls[] = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066,
                                 0x2067, 0x2068, 0x2069, 0x200E, 0x200F, 0x061C};
    for (char16_t control : controls) {
        SCOPED_TRACE(int(control));
        EXPECT_EQ(UnicodeText::withVisibleDirectionalControls(u"a"_s + QChar(control) + u"b"_s), u"a\uFFFDb"_s);
    }
    // Their neighbours in the code charts are shown as they are.
    const QString neighbours = u"\u2029\u202F\u2065\u206A\u200D\u2010\u061B\u061D"_s;
    EXPECT_EQ(UnicodeText::withVisibleDirectionalControls(neighbours), neighbours);
}

TEST(UnicodeText, KeepsRightToLeftTextAndCharactersBeyondTheBasicPlane)
{
    const QString text = u"שלום مرحبا 👩‍💻 𠀀 abc"_s;
    EXPECT_EQ(UnicodeText::withVisibleDirectionalControls(text), text);
    EXPECT_EQ(UnicodeText::withVisibleDirectionalControls(QString()), QString());
}

// Where each character of `text` lands on one laid-out line, left to right.
qreal xOf(const QString& text, qsizetype index)
{
    QTextLayout layout(text);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.cursorToX(int(index));
}

TEST(UnicodeText, ATitleWithAnOverrideNoLongerShowsAnotherExtension)
{
    const QString spoof = u"invoice\u202Egnp.exe"_s;
    const qsizetype dot = spoof.lastIndexOf(u'.');
    const qsizetype lastE = spoof.size() - 1;
    // Raw, the override shows the end reversed ("invoiceexe.png"): the dot is drawn right of "exe".
    ASSERT_GT(xOf(spoof, dot), xOf(spoof, lastE));
    const QString shown = UnicodeText::withVisibleDirectionalControls(spoof);
    EXPECT_EQ(shown, u"invoice\uFFFDgnp.exe"_s);
    EXPECT_LT(xOf(shown, dot), xOf(shown, lastE));
}

}  // namespace
}  // namespace tessarine
