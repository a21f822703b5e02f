#include "platform/x11/KeyCodeTable.h"

#include "core/models/KeyCodes.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace tessarine {

namespace {

using Entry = KeyCodeTable::Entry;

// Sorted by key code. Keys an X keyboard lacks (Function, the ISO section key) are absent.
constexpr std::array kEntries{
    Entry{KeyCode::ansiA, XK_a},
    Entry{KeyCode::ansiS, XK_s},
    Entry{KeyCode::ansiD, XK_d},
    Entry{KeyCode::ansiF, XK_f},
    Entry{KeyCode::ansiH, XK_h},
    Entry{KeyCode::ansiG, XK_g},
    Entry{KeyCode::ansiZ, XK_z},
    Entry{KeyCode::ansiX, XK_x},
    Entry{KeyCode::ansiC, XK_c},
    Entry{KeyCode::ansiV, XK_v},
    Entry{KeyCode::ansiB, XK_b},
    Entry{KeyCode::ansiQ, XK_q},
    Entry{KeyCode::ansiW, XK_w},
    Entry{KeyCode::ansiE, XK_e},
    Entry{KeyCode::ansiR, XK_r},
    Entry{KeyCode::ansiY, XK_y},
    Entry{KeyCode::ansiT, XK_t},
    Entry{KeyCode::ansi1, XK_1},
    Entry{KeyCode::ansi2, XK_2},
    Entry{KeyCode::ansi3, XK_3},
    Entry{KeyCode::ansi4, XK_4},
    Entry{KeyCode::ansi6, XK_6},
    Entry{KeyCode::ansi5, XK_5},
    Entry{KeyCode::ansiEqual, XK_equal},
    Entry{KeyCode::ansi9, XK_9},
    Entry{KeyCode::ansi7, XK_7},
    Entry{KeyCode::ansiMinus, XK_minus},
    Entry{KeyCode::ansi8, XK_8},
    Entry{KeyCode::ansi0, XK_0},
    Entry{KeyCode::ansiRightBracket, XK_bracketright},
    Entry{KeyCode::ansiO, XK_o},
    Entry{KeyCode::ansiU, XK_u},
    Entry{KeyCode::ansiLeftBracket, XK_bracketleft},
    Entry{KeyCode::ansiI, XK_i},
    Entry{KeyCode::ansiP, XK_p},
    Entry{KeyCode::returnKey, XK_Return},
    Entry{KeyCode::ansiL, XK_l},
    Entry{KeyCode::ansiJ, XK_j},
    Entry{KeyCode::ansiQuote, XK_apostrophe},
    Entry{KeyCode::ansiK, XK_k},
    Entry{KeyCode::ansiSemicolon, XK_semicolon},
    Entry{KeyCode::ansiBackslash, XK_backslash},
    Entry{KeyCode::ansiComma, XK_comma},
    Entry{KeyCode::ansiSlash, XK_slash},
    Entry{KeyCode::ansiN, XK_n},
    Entry{KeyCode::ansiM, XK_m},
    Entry{KeyCode::ansiPeriod, XK_period},
    Entry{KeyCode::tab, XK_Tab},
    Entry{KeyCode::space, XK_space},
    Entry{KeyCode::ansiGrave, XK_grave},
    Entry{KeyCode::deleteKey, XK_BackSpace},
    Entry{KeyCode::escape, XK_Escape},
    Entry{KeyCode::rightCommand, XK_Super_R},
    Entry{KeyCode::command, XK_Super_L},
    Entry{KeyCode::shift, XK_Shift_L},
    Entry{KeyCode::capsLock, XK_Caps_Lock},
    Entry{KeyCode::option, XK_Alt_L},
    Entry{KeyCode::control, XK_Control_L},
    Entry{KeyCode::rightShift, XK_Shift_R},
    Entry{KeyCode::rightOption, XK_Alt_R},
    Entry{KeyCode::rightControl, XK_Control_R},
    Entry{KeyCode::f17, XK_F17},
    Entry{KeyCode::keypadDecimal, XK_KP_Decimal},
    Entry{KeyCode::keypadMultiply, XK_KP_Multiply},
    Entry{KeyCode::keypadPlus, XK_KP_Add},
    Entry{KeyCode::volumeUp, XF86XK_AudioRaiseVolume},
    Entry{KeyCode::volumeDown, XF86XK_AudioLowerVolume},
    Entry{KeyCode::mute, XF86XK_AudioMute},
    Entry{KeyCode::keypadDivide, XK_KP_Divide},
    Entry{KeyCode::keypadEnter, XK_KP_Enter},
    Entry{KeyCode::keypadMinus, XK_KP_Subtract},
    Entry{KeyCode::f18, XK_F18},
    Entry{KeyCode::f19, XK_F19},
    Entry{KeyCode::keypadEquals, XK_KP_Equal},
    Entry{KeyCode::keypad0, XK_KP_0},
    Entry{KeyCode::keypad1, XK_KP_1},
    Entry{KeyCode::keypad2, XK_KP_2},
    Entry{KeyCode::keypad3, XK_KP_3},
    Entry{KeyCode::keypad4, XK_KP_4},
    Entry{KeyCode::keypad5, XK_KP_5},
    Entry{KeyCode::keypad6, XK_KP_6},
    Entry{KeyCode::keypad7, XK_KP_7},
    Entry{KeyCode::f20, XK_F20},
    Entry{KeyCode::keypad8, XK_KP_8},
    Entry{KeyCode::keypad9, XK_KP_9},
    Entry{KeyCode::f5, XK_F5},
    Entry{KeyCode::f6, XK_F6},
    Entry{KeyCode::f7, XK_F7},
    Entry{KeyCode::f3, XK_F3},
    Entry{KeyCode::f8, XK_F8},
    Entry{KeyCode::f9, XK_F9},
    Entry{KeyCode::f11, XK_F11},
    Entry{KeyCode::f13, XK_F13},
    Entry{KeyCode::f16, XK_F16},
    Entry{KeyCode::f14, XK_F14},
    Entry{KeyCode::f10, XK_F10},
    Entry{KeyCode::f12, XK_F12},
    Entry{KeyCode::f15, XK_F15},
    Entry{KeyCode::help, XK_Insert},
    Entry{KeyCode::home, XK_Home},
    Entry{KeyCode::pageUp, XK_Prior},
    Entry{KeyCode::forwardDelete, XK_Delete},
    Entry{KeyCode::f4, XK_F4},
    Entry{KeyCode::end, XK_End},
    Entry{KeyCode::f2, XK_F2},
    Entry{KeyCode::pageDown, XK_Next},
    Entry{KeyCode::f1, XK_F1},
    Entry{KeyCode::leftArrow, XK_Left},
    Entry{KeyCode::rightArrow, XK_Right},
    Entry{KeyCode::downArrow, XK_Down},
    Entry{KeyCode::upArrow, XK_Up},
};

constexpr bool isSortedByKeyCode()
{
    for (std::size_t i = 1; i < kEntries.size(); ++i) {
        if (kEntries[i - 1].keyCode >= kEntries[i].keyCode)
            return false;
    }
    return true;
}
static_assert(isSortedByKeyCode(), "the lookup relies on strictly ascending key codes");

}  // namespace

std::span<const KeyCodeTable::Entry> KeyCodeTable::entries()
{
    return kEntries;
}

std::optional<quint32> KeyCodeTable::keysymForKeyCode(quint32 keyCode)
{
    const auto it = std::lower_bound(kEntries.begin(), kEntries.end(), keyCode,
                                     [](const Entry& e, quint32 code) { return e.keyCode < code; });
    if (it == kEntries.end() || it->keyCode != keyCode)
        return std::nullopt;
    return it->keysym;
}

}  // namespace tessarine
