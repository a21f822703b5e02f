#include "platform/x11/KeyCodeTable.h"

#include "core/models/KeyCodes.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace tessarine {

namespace {

using Entry = KeyCodeTable::Entry;

// Sorted by key code. Names are those of the xkb keycodes files (evdev, base); keysyms are
// what a US layout puts there. Keys an X keyboard lacks (Function, the ISO section key) are absent.
constexpr std::array kEntries{
    Entry{KeyCode::ansiA, "AC01", XK_a},
    Entry{KeyCode::ansiS, "AC02", XK_s},
    Entry{KeyCode::ansiD, "AC03", XK_d},
    Entry{KeyCode::ansiF, "AC04", XK_f},
    Entry{KeyCode::ansiH, "AC06", XK_h},
    Entry{KeyCode::ansiG, "AC05", XK_g},
    Entry{KeyCode::ansiZ, "AB01", XK_z},
    Entry{KeyCode::ansiX, "AB02", XK_x},
    Entry{KeyCode::ansiC, "AB03", XK_c},
    Entry{KeyCode::ansiV, "AB04", XK_v},
    Entry{KeyCode::ansiB, "AB05", XK_b},
    Entry{KeyCode::ansiQ, "AD01", XK_q},
    Entry{KeyCode::ansiW, "AD02", XK_w},
    Entry{KeyCode::ansiE, "AD03", XK_e},
    Entry{KeyCode::ansiR, "AD04", XK_r},
    Entry{KeyCode::ansiY, "AD06", XK_y},
    Entry{KeyCode::ansiT, "AD05", XK_t},
    Entry{KeyCode::ansi1, "AE01", XK_1},
    Entry{KeyCode::ansi2, "AE02", XK_2},
    Entry{KeyCode::ansi3, "AE03", XK_3},
    Entry{KeyCode::ansi4, "AE04", XK_4},
    Entry{KeyCode::ansi6, "AE06", XK_6},
    Entry{KeyCode::ansi5, "AE05", XK_5},
    Entry{KeyCode::ansiEqual, "AE12", XK_equal},
    Entry{KeyCode::ansi9, "AE09", XK_9},
    Entry{KeyCode::ansi7, "AE07", XK_7},
    Entry{KeyCode::ansiMinus, "AE11", XK_minus},
    Entry{KeyCode::ansi8, "AE08", XK_8},
    Entry{KeyCode::ansi0, "AE10", XK_0},
    Entry{KeyCode::ansiRightBracket, "AD12", XK_bracketright},
    Entry{KeyCode::ansiO, "AD09", XK_o},
    Entry{KeyCode::ansiU, "AD07", XK_u},
    Entry{KeyCode::ansiLeftBracket, "AD11", XK_bracketleft},
    Entry{KeyCode::ansiI, "AD08", XK_i},
    Entry{KeyCode::ansiP, "AD10", XK_p},
    Entry{KeyCode::returnKey, "RTRN", XK_Return},
    Entry{KeyCode::ansiL, "AC09", XK_l},
    Entry{KeyCode::ansiJ, "AC07", XK_j},
    Entry{KeyCode::ansiQuote, "AC11", XK_apostrophe},
    Entry{KeyCode::ansiK, "AC08", XK_k},
    Entry{KeyCode::ansiSemicolon, "AC10", XK_semicolon},
    Entry{KeyCode::ansiBackslash, "BKSL", XK_backslash},
    Entry{KeyCode::ansiComma, "AB08", XK_comma},
    Entry{KeyCode::ansiSlash, "AB10", XK_slash},
    Entry{KeyCode::ansiN, "AB06", XK_n},
    Entry{KeyCode::ansiM, "AB07", XK_m},
    Entry{KeyCode::ansiPeriod, "AB09", XK_period},
    Entry{KeyCode::tab, "TAB", XK_Tab},
    Entry{KeyCode::space, "SPCE", XK_space},
    Entry{KeyCode::ansiGrave, "TLDE", XK_grave},
    Entry{KeyCode::deleteKey, "BKSP", XK_BackSpace},
    Entry{KeyCode::escape, "ESC", XK_Escape},
    Entry{KeyCode::rightCommand, "RWIN", XK_Super_R},
    Entry{KeyCode::command, "LWIN", XK_Super_L},
    Entry{KeyCode::shift, "LFSH", XK_Shift_L},
    Entry{KeyCode::capsLock, "CAPS", XK_Caps_Lock},
    Entry{KeyCode::option, "LALT", XK_Alt_L},
    Entry{KeyCode::control, "LCTL", XK_Control_L},
    Entry{KeyCode::rightShift, "RTSH", XK_Shift_R},
    Entry{KeyCode::rightOption, "RALT", XK_Alt_R},
    Entry{KeyCode::rightControl, "RCTL", XK_Control_R},
    Entry{KeyCode::f17, "FK17", XK_F17},
    Entry{KeyCode::keypadDecimal, "KPDL", XK_KP_Decimal},
    Entry{KeyCode::keypadMultiply, "KPMU", XK_KP_Multiply},
    Entry{KeyCode::keypadPlus, "KPAD", XK_KP_Add},
    Entry{KeyCode::volumeUp, "VOL+", XF86XK_AudioRaiseVolume},
    Entry{KeyCode::volumeDown, "VOL-", XF86XK_AudioLowerVolume},
    Entry{KeyCode::mute, "MUTE", XF86XK_AudioMute},
    Entry{KeyCode::keypadDivide, "KPDV", XK_KP_Divide},
    Entry{KeyCode::keypadEnter, "KPEN", XK_KP_Enter},
    Entry{KeyCode::keypadMinus, "KPSU", XK_KP_Subtract},
    Entry{KeyCode::f18, "FK18", XK_F18},
    Entry{KeyCode::f19, "FK19", XK_F19},
    Entry{KeyCode::keypadEquals, "KPEQ", XK_KP_Equal},
    Entry{KeyCode::keypad0, "KP0", XK_KP_0},
    Entry{KeyCode::keypad1, "KP1", XK_KP_1},
    Entry{KeyCode::keypad2, "KP2", XK_KP_2},
    Entry{KeyCode::keypad3, "KP3", XK_KP_3},
    Entry{KeyCode::keypad4, "KP4", XK_KP_4},
    Entry{KeyCode::keypad5, "KP5", XK_KP_5},
    Entry{KeyCode::keypad6, "KP6", XK_KP_6},
    Entry{KeyCode::keypad7, "KP7", XK_KP_7},
    Entry{KeyCode::f20, "FK20", XK_F20},
    Entry{KeyCode::keypad8, "KP8", XK_KP_8},
    Entry{KeyCode::keypad9, "KP9", XK_KP_9},
    Entry{KeyCode::f5, "FK05", XK_F5},
    Entry{KeyCode::f6, "FK06", XK_F6},
    Entry{KeyCode::f7, "FK07", XK_F7},
    Entry{KeyCode::f3, "FK03", XK_F3},
    Entry{KeyCode::f8, "FK08", XK_F8},
    Entry{KeyCode::f9, "FK09", XK_F9},
    Entry{KeyCode::f11, "FK11", XK_F11},
    Entry{KeyCode::f13, "FK13", XK_F13},
    Entry{KeyCode::f16, "FK16", XK_F16},
    Entry{KeyCode::f14, "FK14", XK_F14},
    Entry{KeyCode::f10, "FK10", XK_F10},
    Entry{KeyCode::f12, "FK12", XK_F12},
    Entry{KeyCode::f15, "FK15", XK_F15},
    Entry{KeyCode::help, "INS", XK_Insert},
    Entry{KeyCode::home, "HOME", XK_Home},
    Entry{KeyCode::pageUp, "PGUP", XK_Prior},
    Entry{KeyCode::forwardDelete, "DELE", XK_Delete},
    Entry{KeyCode::f4, "FK04", XK_F4},
    Entry{KeyCode::end, "END", XK_End},
    Entry{KeyCode::f2, "FK02", XK_F2},
    Entry{KeyCode::pageDown, "PGDN", XK_Next},
    Entry{KeyCode::f1, "FK01", XK_F1},
    Entry{KeyCode::leftArrow, "LEFT", XK_Left},
    Entry{KeyCode::rightArrow, "RGHT", XK_Right},
    Entry{KeyCode::downArrow, "DOWN", XK_Down},
    Entry{KeyCode::upArrow, "UP", XK_Up},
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

constexpr bool namesFitXkb()
{
    for (const Entry& e : kEntries) {
        if (e.xkbName.empty() || e.xkbName.size() > KeyCodeTable::maxXkbNameLength)
            return false;
    }
    return true;
}
static_assert(namesFitXkb(), "xkb key names have one to four characters");

}  // namespace

std::span<const KeyCodeTable::Entry> KeyCodeTable::entries()
{
    return kEntries;
}

const KeyCodeTable::Entry* KeyCodeTable::find(quint32 keyCode)
{
    const auto it = std::lower_bound(kEntries.begin(), kEntries.end(), keyCode,
                                     [](const Entry& e, quint32 code) { return e.keyCode < code; });
    if (it == kEntries.end() || it->keyCode != keyCode)
        return nullptr;
    return &*it;
}

}  // namespace tessarine
