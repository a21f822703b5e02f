#include "platform/x11/X11KeySynthesizer.h"

#include "core/system/DirectPasteService.h"
#include "support/SkipOrFail.h"
#include "support/PrintTo.h"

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
    EXPECT_FALSE(keys.canTrustChange()) << "a display keeps its extensions";
}

struct WindowClassCase {
    const char* name;
    QStringList windowClasses;
    PasteKeys keys;
    friend void PrintTo(const WindowClassCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class PasteKeysByWindowClass : public ::testing::TestWithParam<WindowClassCase> {};

TEST_P(PasteKeysByWindowClass, AreWhatTheProgramBindsOutOfTheBox)
{
    EXPECT_EQ(X11KeySynthesizer::pasteKeysForWindowClasses(GetParam().windowClasses), GetParam().keys);
}

// WM_CLASS class and instance as each program sets them.
INSTANTIATE_TEST_SUITE_P(
    All, PasteKeysByWindowClass,
    ::testing::Values(
        WindowClassCase{"xterm", {QStringLiteral("XTerm"), QStringLiteral("xterm")}, PasteKeys::shiftInsertPrimary},
        WindowClassCase{"uxterm", {QStringLiteral("UXTerm"), QStringLiteral("uxterm")}, PasteKeys::shiftInsertPrimary},
        WindowClassCase{
            "koi8rxterm", {QStringLiteral("KOI8RXTerm"), QStringLiteral("koi8rxterm")}, PasteKeys::shiftInsertPrimary},
        WindowClassCase{
            "rxvtUnicode", {QStringLiteral("URxvt"), QStringLiteral("urxvt")}, PasteKeys::shiftInsertPrimary},
        WindowClassCase{
            "xtermNamedOtherwise", {QStringLiteral("XTerm"), QStringLiteral("logs")}, PasteKeys::shiftInsertPrimary},
        WindowClassCase{"xfceTerminal",
                        {QStringLiteral("Xfce4-terminal"), QStringLiteral("xfce4-terminal")},
                        PasteKeys::controlShiftV},
        WindowClassCase{"gnomeTerminal",
                        {QStringLiteral("Gnome-terminal"), QStringLiteral("gnome-terminal-server")},
                        PasteKeys::controlShiftV},
        WindowClassCase{"konsole", {QStringLiteral("konsole"), QStringLiteral("konsole")}, PasteKeys::controlShiftV},
        WindowClassCase{"kitty", {QStringLiteral("kitty"), QStringLiteral("kitty")}, PasteKeys::controlShiftV},
        WindowClassCase{
            "alacritty", {QStringLiteral("Alacritty"), QStringLiteral("Alacritty")}, PasteKeys::controlShiftV},
        WindowClassCase{"st", {QStringLiteral("st-256color"), QStringLiteral("st-256color")}, PasteKeys::controlShiftV},
        WindowClassCase{"emacs", {QStringLiteral("Emacs"), QStringLiteral("emacs")}, PasteKeys::shiftInsert},
        WindowClassCase{
            "emacsNamedOtherwise", {QStringLiteral("Emacs"), QStringLiteral("notes")}, PasteKeys::shiftInsert},
        WindowClassCase{
            "gvim", {QStringLiteral("Gvim"), QStringLiteral("gvim")}, PasteKeys::shiftInsertPrimaryInInsertMode},
        WindowClassCase{
            "xtermNamedEmacs", {QStringLiteral("XTerm"), QStringLiteral("emacs")}, PasteKeys::shiftInsertPrimary},
        WindowClassCase{"editor", {QStringLiteral("Gedit"), QStringLiteral("gedit")}, PasteKeys::controlV},
        WindowClassCase{"browser", {QStringLiteral("firefox-esr"), QStringLiteral("Navigator")}, PasteKeys::controlV},
        WindowClassCase{"prefixOnly", {QStringLiteral("xterminal-notes")}, PasteKeys::controlV},
        WindowClassCase{"unknown", {}, PasteKeys::controlV}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
