#include "core/models/HotKeyCombo.h"

#include "support/PrintTo.h"
#include "support/SettingsPrintTo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

struct DisplayCase {
    const char* name;
    quint32 keyCode;
    quint32 modifiers;
    QString display;
    friend void PrintTo(const DisplayCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const DisplayCase kDisplay[] = {
    {"DefaultPanelHotKey", 9, 768, u"⇧⌘V"_s},
    {"DefaultStackHotKey", 8, 4352, u"⌃⌘C"_s},
    {"AllFourModifiersInFixedOrder", 49, 6912, u"⌃⌥⇧⌘Space"_s},
    {"NoModifiers", 0, 0, u"A"_s},
    {"OptionAlone", 12, 2048, u"⌥Q"_s},
    {"ControlOptionBeforeShift", 46, 4096 | 2048 | 512, u"⌃⌥⇧M"_s},
    {"CapsLockBitAddsNothing", 9, 768 | 1024, u"⇧⌘V"_s},
    {"UnrelatedBitsAddNothing", 9, 0xFFFF0000u | 256, u"⌘V"_s},
    {"UnnamedKeyCode", 24, 0, u"Key(24)"_s},
    {"UnnamedKeyCodeWithModifiers", 122, 256 | 4096, u"⌃⌘Key(122)"_s},
    {"ReturnIsAnArrow", 36, 256, u"⌘↩"_s},
    {"GraveAccent", 50, 0, u"`"_s},
    {"Semicolon", 41, 0, u";"_s},
    {"LargestKeyCode", 4294967295u, 0, u"Key(4294967295)"_s},
};

class HotKeyComboDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(HotKeyComboDisplay, PutsModifiersBeforeTheKeyName)
{
    const DisplayCase& c = GetParam();
    EXPECT_EQ((HotKeyCombo{c.keyCode, c.modifiers}.displayString()), c.display);
}

INSTANTIATE_TEST_SUITE_P(Table, HotKeyComboDisplay, ::testing::ValuesIn(kDisplay),
                         [](const auto& info) { return std::string(info.param.name); });

const DisplayCase kLinuxDisplay[] = {
    {"DefaultPanelHotKey", 9, 768, u"Super+Shift+V"_s},
    {"DefaultStackHotKey", 8, 4352, u"Super+Ctrl+C"_s},
    {"AllFourModifiersInFixedOrder", 49, 6912, u"Super+Ctrl+Alt+Shift+Space"_s},
    {"NoModifiers", 0, 0, u"A"_s},
    {"OptionIsAlt", 12, 2048, u"Alt+Q"_s},
    {"CapsLockBitAddsNothing", 9, 768 | 1024, u"Super+Shift+V"_s},
    {"UnnamedKeyCode", 122, 256 | 4096, u"Super+Ctrl+Key(122)"_s},
    {"ReturnIsEnter", 36, 4096, u"Ctrl+Enter"_s},
    {"ControlAltBeforeShift", 46, 4096 | 2048 | 512, u"Ctrl+Alt+Shift+M"_s},
};

class HotKeyComboLinuxDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(HotKeyComboLinuxDisplay, NamesTheLinuxKeysBeforeTheKeyName)
{
    const DisplayCase& c = GetParam();
    EXPECT_EQ((HotKeyCombo{c.keyCode, c.modifiers}.linuxDisplayString()), c.display);
}

INSTANTIATE_TEST_SUITE_P(Table, HotKeyComboLinuxDisplay, ::testing::ValuesIn(kLinuxDisplay),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HotKeyCombo, NamesEveryKeyOfTheTableAndNoOther)
{
    const std::pair<quint32, const char16_t*> named[] = {
        {0, u"A"},  {1, u"S"},  {2, u"D"},  {3, u"F"},  {4, u"H"},  {5, u"G"},  {6, u"Z"},      {7, u"X"},
        {8, u"C"},  {9, u"V"},  {11, u"B"}, {12, u"Q"}, {13, u"W"}, {14, u"E"}, {15, u"R"},     {16, u"Y"},
        {17, u"T"}, {18, u"1"}, {19, u"2"}, {20, u"3"}, {21, u"4"}, {22, u"6"}, {23, u"5"},     {25, u"9"},
        {26, u"7"}, {28, u"8"}, {29, u"0"}, {31, u"O"}, {32, u"U"}, {34, u"I"}, {35, u"P"},     {36, u"↩"},
        {37, u"L"}, {38, u"J"}, {40, u"K"}, {41, u";"}, {45, u"N"}, {46, u"M"}, {49, u"Space"}, {50, u"`"},
    };
    QHash<quint32, QString> expected;
    for (const auto& [code, label] : named)
        expected.insert(code, QString::fromUtf16(label));
    for (quint32 code = 0; code <= 130; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(HotKeyCombo::keyName(code), expected.value(code, u"Key(%1)"_s.arg(code)));
    }
}

TEST(HotKeyCombo, DefaultsAreTheDocumentedCombinations)
{
    EXPECT_EQ(HotKeyCombo::defaultTogglePanel, (HotKeyCombo{9, 768}));
    EXPECT_EQ(HotKeyCombo::defaultToggleStack, (HotKeyCombo{8, 4352}));
    EXPECT_NE(HotKeyCombo::defaultTogglePanel, HotKeyCombo::defaultToggleStack);
}

TEST(HotKeyCombo, JsonFormRoundTrips)
{
    const HotKeyCombo combo{4294967295u, 6912};
    const QJsonObject json = combo.toJson();
    EXPECT_EQ(json.size(), 2);
    EXPECT_EQ(json.value(u"keyCode"_s).toInteger(), 4294967295LL);
    EXPECT_EQ(json.value(u"carbonModifiers"_s).toInteger(), 6912);
    EXPECT_EQ(HotKeyCombo::fromJson(json), combo);
}

struct JsonCase {
    const char* name;
    const char* json;
    std::optional<HotKeyCombo> combo;
    friend void PrintTo(const JsonCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const JsonCase kJson[] = {
    {"BothMembers", R"({"keyCode": 9, "carbonModifiers": 768})", HotKeyCombo{9, 768}},
    {"ExtraMembersIgnored", R"({"keyCode": 9, "carbonModifiers": 768, "x": 1})", HotKeyCombo{9, 768}},
    {"WholeNumberWithFraction", R"({"keyCode": 9.0, "carbonModifiers": 7.68e2})", HotKeyCombo{9, 768}},
    {"UpperBound", R"({"keyCode": 4294967295, "carbonModifiers": 0})", HotKeyCombo{4294967295u, 0}},
    {"OnlyKeyCode", R"({"keyCode": 9})", std::nullopt},
    {"OnlyModifiers", R"({"carbonModifiers": 768})", std::nullopt},
    {"NullMember", R"({"keyCode": null, "carbonModifiers": 768})", std::nullopt},
    {"AboveUnsigned32", R"({"keyCode": 4294967296, "carbonModifiers": 0})", std::nullopt},
    {"FarAboveUnsigned32", R"({"keyCode": 1e30, "carbonModifiers": 0})", std::nullopt},
    {"Negative", R"({"keyCode": -1, "carbonModifiers": 0})", std::nullopt},
    {"Fractional", R"({"keyCode": 9.5, "carbonModifiers": 0})", std::nullopt},
    {"StringNumber", R"({"keyCode": "9", "carbonModifiers": 0})", std::nullopt},
    {"BooleanMember", R"({"keyCode": true, "carbonModifiers": 0})", std::nullopt},
    {"NotAnObject", R"([9, 768])", std::nullopt},
};

class HotKeyComboJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(HotKeyComboJson, ReadsStrictly)
{
    const QJsonDocument document = QJsonDocument::fromJson(GetParam().json);
    const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    EXPECT_EQ(HotKeyCombo::fromJson(value), GetParam().combo);
}

INSTANTIATE_TEST_SUITE_P(Table, HotKeyComboJson, ::testing::ValuesIn(kJson),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
