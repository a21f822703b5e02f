#include "platform/x11/X11KeySynthesizer.h"

#include "core/system/DirectPasteService.h"
#include "support/SkipOrFail.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

TEST(X11KeySynthesizer, TrustedWhereTheServerOffersXTest)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
    X11KeySynthesizer keys;
    EXPECT_TRUE(keys.isTrusted(false));
    EXPECT_TRUE(keys.isTrusted(true));
    EXPECT_TRUE(DirectPasteService::isAccessibilityTrusted(keys, false));
}

struct TerminalCase {
    const char* name;
    QString windowClass;
    bool terminal;
};

class TerminalClass : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalClass, TerminalsPasteWithControlShiftV)
{
    EXPECT_EQ(X11KeySynthesizer::isTerminalWindowClass(GetParam().windowClass), GetParam().terminal);
}

INSTANTIATE_TEST_SUITE_P(
    All, TerminalClass,
    ::testing::Values(TerminalCase{"xterm", QStringLiteral("XTerm"), true},
                      TerminalCase{"gnomeTerminal", QStringLiteral("Gnome-terminal"), true},
                      TerminalCase{"konsole", QStringLiteral("konsole"), true},
                      TerminalCase{"kitty", QStringLiteral("kitty"), true},
                      TerminalCase{"alacritty", QStringLiteral("Alacritty"), true},
                      TerminalCase{"editor", QStringLiteral("gedit"), false},
                      TerminalCase{"browser", QStringLiteral("firefox"), false},
                      TerminalCase{"prefixOnly", QStringLiteral("xterminal-notes"), false},
                      TerminalCase{"empty", QString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
