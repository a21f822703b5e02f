#pragma once

#include <QtGlobal>

namespace tessarine {

/// Key codes as the settings store them: one number per physical key position of
/// an ANSI keyboard. The X11 backend maps each to a physical X keycode; the app maps
/// its own key events onto the same numbers. Codes not listed name no key.
namespace KeyCode {
inline constexpr quint32 ansiA = 0x00;
inline constexpr quint32 ansiS = 0x01;
inline constexpr quint32 ansiD = 0x02;
inline constexpr quint32 ansiF = 0x03;
inline constexpr quint32 ansiH = 0x04;
inline constexpr quint32 ansiG = 0x05;
inline constexpr quint32 ansiZ = 0x06;
inline constexpr quint32 ansiX = 0x07;
inline constexpr quint32 ansiC = 0x08;
inline constexpr quint32 ansiV = 0x09;
inline constexpr quint32 ansiB = 0x0B;
inline constexpr quint32 ansiQ = 0x0C;
inline constexpr quint32 ansiW = 0x0D;
inline constexpr quint32 ansiE = 0x0E;
inline constexpr quint32 ansiR = 0x0F;
inline constexpr quint32 ansiY = 0x10;
inline constexpr quint32 ansiT = 0x11;
inline constexpr quint32 ansi1 = 0x12;
inline constexpr quint32 ansi2 = 0x13;
inline constexpr quint32 ansi3 = 0x14;
inline constexpr quint32 ansi4 = 0x15;
inline constexpr quint32 ansi6 = 0x16;
inline constexpr quint32 ansi5 = 0x17;
inline constexpr quint32 ansiEqual = 0x18;
inline constexpr quint32 ansi9 = 0x19;
inline constexpr quint32 ansi7 = 0x1A;
inline constexpr quint32 ansiMinus = 0x1B;
inline constexpr quint32 ansi8 = 0x1C;
inline constexpr quint32 ansi0 = 0x1D;
inline constexpr quint32 ansiRightBracket = 0x1E;
inline constexpr quint32 ansiO = 0x1F;
inline constexpr quint32 ansiU = 0x20;
inline constexpr quint32 ansiLeftBracket = 0x21;
inline constexpr quint32 ansiI = 0x22;
inline constexpr quint32 ansiP = 0x23;
inline constexpr quint32 returnKey = 0x24;
inline constexpr quint32 ansiL = 0x25;
inline constexpr quint32 ansiJ = 0x26;
inline constexpr quint32 ansiQuote = 0x27;
inline constexpr quint32 ansiK = 0x28;
inline constexpr quint32 ansiSemicolon = 0x29;
inline constexpr quint32 ansiBackslash = 0x2A;
inline constexpr quint32 ansiComma = 0x2B;
inline constexpr quint32 ansiSlash = 0x2C;
inline constexpr quint32 ansiN = 0x2D;
inline constexpr quint32 ansiM = 0x2E;
inline constexpr quint32 ansiPeriod = 0x2F;
inline constexpr quint32 tab = 0x30;
inline constexpr quint32 space = 0x31;
inline constexpr quint32 ansiGrave = 0x32;
inline constexpr quint32 deleteKey = 0x33;  // Backspace
inline constexpr quint32 escape = 0x35;
inline constexpr quint32 rightCommand = 0x36;
inline constexpr quint32 command = 0x37;
inline constexpr quint32 shift = 0x38;
inline constexpr quint32 capsLock = 0x39;
inline constexpr quint32 option = 0x3A;
inline constexpr quint32 control = 0x3B;
inline constexpr quint32 rightShift = 0x3C;
inline constexpr quint32 rightOption = 0x3D;
inline constexpr quint32 rightControl = 0x3E;
inline constexpr quint32 function = 0x3F;  // no X equivalent
inline constexpr quint32 f17 = 0x40;
inline constexpr quint32 keypadDecimal = 0x41;
inline constexpr quint32 keypadMultiply = 0x43;
inline constexpr quint32 keypadPlus = 0x45;
inline constexpr quint32 keypadClear = 0x47;
inline constexpr quint32 volumeUp = 0x48;
inline constexpr quint32 volumeDown = 0x49;
inline constexpr quint32 mute = 0x4A;
inline constexpr quint32 keypadDivide = 0x4B;
inline constexpr quint32 keypadEnter = 0x4C;
inline constexpr quint32 keypadMinus = 0x4E;
inline constexpr quint32 f18 = 0x4F;
inline constexpr quint32 f19 = 0x50;
inline constexpr quint32 keypadEquals = 0x51;
inline constexpr quint32 keypad0 = 0x52;
inline constexpr quint32 keypad1 = 0x53;
inline constexpr quint32 keypad2 = 0x54;
inline constexpr quint32 keypad3 = 0x55;
inline constexpr quint32 keypad4 = 0x56;
inline constexpr quint32 keypad5 = 0x57;
inline constexpr quint32 keypad6 = 0x58;
inline constexpr quint32 keypad7 = 0x59;
inline constexpr quint32 f20 = 0x5A;
inline constexpr quint32 keypad8 = 0x5B;
inline constexpr quint32 keypad9 = 0x5C;
inline constexpr quint32 f5 = 0x60;
inline constexpr quint32 f6 = 0x61;
inline constexpr quint32 f7 = 0x62;
inline constexpr quint32 f3 = 0x63;
inline constexpr quint32 f8 = 0x64;
inline constexpr quint32 f9 = 0x65;
inline constexpr quint32 f11 = 0x67;
inline constexpr quint32 f13 = 0x69;
inline constexpr quint32 f16 = 0x6A;
inline constexpr quint32 f14 = 0x6B;
inline constexpr quint32 f10 = 0x6D;
inline constexpr quint32 f12 = 0x6F;
inline constexpr quint32 f15 = 0x71;
inline constexpr quint32 help = 0x72;  // Insert on PC keyboards
inline constexpr quint32 home = 0x73;
inline constexpr quint32 pageUp = 0x74;
inline constexpr quint32 forwardDelete = 0x75;
inline constexpr quint32 f4 = 0x76;
inline constexpr quint32 end = 0x77;
inline constexpr quint32 f2 = 0x78;
inline constexpr quint32 pageDown = 0x79;
inline constexpr quint32 f1 = 0x7A;
inline constexpr quint32 leftArrow = 0x7B;
inline constexpr quint32 rightArrow = 0x7C;
inline constexpr quint32 downArrow = 0x7D;
inline constexpr quint32 upArrow = 0x7E;
}  // namespace KeyCode

}  // namespace tessarine
