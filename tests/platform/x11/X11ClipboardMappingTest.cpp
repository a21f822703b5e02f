#include "platform/x11/X11ClipboardMapping.h"
#include "support/PrintTo.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace tessarine::X11ClipboardMapping;
using namespace Qt::StringLiterals;

namespace {

QStringList typesOf(const PlannedItem& item)
{
    QStringList types;
    for (const auto& representation : item)
        types.append(representation.type);
    return types;
}

std::function<std::optional<QByteArray>()> noUriList()
{
    return [] { return std::nullopt; };
}

struct PlanCase {
    const char* name;
    QStringList targets;
    QStringList types;
};

class ClipboardTargets : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ClipboardTargets, BecomeTheCoreTypes)
{
    const auto items = planItems(GetParam().targets, noUriList());
    if (GetParam().types.isEmpty()) {
        EXPECT_TRUE(items.isEmpty());
        return;
    }
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(typesOf(items.first()), GetParam().types);
}

const PlanCase kPlanCases[] = {
    {"BookkeepingOnlyIsEmpty",
     {u"TARGETS"_s, u"TIMESTAMP"_s, u"MULTIPLE"_s, u"SAVE_TARGETS"_s, u"DELETE"_s, u"INCR"_s},
     {}},
    {"TextAliasesBecomeOneType",
     {u"TARGETS"_s, u"UTF8_STRING"_s, u"STRING"_s, u"TEXT"_s, u"text/plain"_s,
      u"text/plain;charset=utf-8"_s},
     {PasteboardType::utf8PlainText}},
    {"RichTextKeepsTheOwnersOrder",
     {u"text/html"_s, u"text/plain;charset=utf-8"_s, u"text/rtf"_s},
     {PasteboardType::html, PasteboardType::utf8PlainText, PasteboardType::rtf}},
    {"Images",
     {u"image/png"_s, u"image/jpeg"_s, u"image/tiff"_s, u"image/gif"_s, u"image/webp"_s},
     {PasteboardType::png, PasteboardType::jpeg, PasteboardType::tiff, PasteboardType::gif,
      PasteboardType::webp}},
    {"PasswordManagerHints",
     {u"UTF8_STRING"_s, u"x-kde-passwordManagerHint"_s, u"text/x-kde-passwordManagerHint"_s},
     {PasteboardType::utf8PlainText, PasteboardType::concealed}},
    {"ReassertedClipboardIsTransient",
     {u"UTF8_STRING"_s, u"application/x-kde-onlyReplaceEmpty"_s},
     {PasteboardType::utf8PlainText, PasteboardType::transient}},
    {"UnknownTargetsKeepTheirNames",
     {u"application/x-qt-image"_s, u"org.nspasteboard.source"_s},
     {u"application/x-qt-image"_s, PasteboardType::source}},
    {"LegacyTextAloneIsNotText", {u"COMPOUND_TEXT"_s}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, ClipboardTargets, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardMapping, ReadsTextFromTheBestOfferedTarget)
{
    const auto items = planItems({u"STRING"_s, u"UTF8_STRING"_s}, noUriList());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0][0].target, u"UTF8_STRING"_s);
}

TEST(ClipboardMapping, ConvertsLatin1StringToUtf8)
{
    EXPECT_EQ(convertReadBytes(u"STRING"_s, QByteArray("caf\xe9", 4)), u"café"_s.toUtf8());
    EXPECT_EQ(convertReadBytes(u"UTF8_STRING"_s, "x"), QByteArray("x"));
}

TEST(ClipboardMapping, SplitsFileUrisIntoItemsAndDropsTheGnomeDuplicate)
{
    const auto items = planItems(
        {u"x-special/gnome-copied-files"_s, u"text/uri-list"_s, u"UTF8_STRING"_s},
        [] { return std::optional<QByteArray>("# comment\r\nfile:///a\r\nfile:///b%20c\r\n"); });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(typesOf(items[0]), (QStringList{PasteboardType::fileURL, PasteboardType::utf8PlainText}));
    EXPECT_EQ(items[0][0].bytes, QByteArray("file:///a"));
    EXPECT_EQ(typesOf(items[1]), QStringList{PasteboardType::fileURL});
    EXPECT_EQ(items[1][0].bytes, QByteArray("file:///b%20c"));
}

TEST(ClipboardMapping, KeepsAUriListOfWebLinksUnderItsOwnName)
{
    const auto items = planItems({u"text/uri-list"_s},
                                 [] { return std::optional<QByteArray>("https://example.com/\r\n"); });
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(typesOf(items[0]), QStringList{u"text/uri-list"_s});
}

TEST(ClipboardMapping, OffersTheFirstItemsTypesUnderTheirMimeNames)
{
    std::unique_ptr<QMimeData> mime(mimeDataForItems(
        {{{PasteboardType::utf8PlainText, "héllo"}, {PasteboardType::html, "<i>x</i>"},
          {PasteboardType::source, "com.tessarine.app"}, {PasteboardType::concealed, "secret"}},
         {{PasteboardType::utf8PlainText, "second item ignored"}}}));
    EXPECT_EQ(mime->data(u"text/plain;charset=utf-8"_s), QByteArray("héllo"));
    EXPECT_EQ(mime->text(), u"héllo"_s);
    EXPECT_EQ(mime->data(u"text/html"_s), QByteArray("<i>x</i>"));
    EXPECT_EQ(mime->data(u"org.nspasteboard.source"_s), QByteArray("com.tessarine.app"));
    EXPECT_EQ(mime->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
}

TEST(ClipboardMapping, ConsidersOnlyTheFirstTargetsOfAnOwnerOfferingTensOfThousands)
{
    QStringList targets{u"text/html"_s, u"UTF8_STRING"_s};
    for (int i = 0; i < 40'000; ++i)
        targets.append(u"application/x-made-up-%1"_s.arg(i));
    targets.append(u"image/png"_s);
    const auto items = planItems(targets, noUriList());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].size(), maxTargets);
    EXPECT_EQ(items[0][0].type, PasteboardType::html);
    EXPECT_EQ(items[0][1].type, PasteboardType::utf8PlainText);
    for (const auto& representation : items[0])
        EXPECT_NE(representation.type, PasteboardType::png);
}

}  // namespace
