#include "app/keys/PanelKeyTranslator.h"

#include "core/models/KeyCodes.h"

#include <QKeyEvent>

#include <utility>

namespace tessarine {

PanelKeyTranslator::PanelKeyTranslator(bool useNativeKeys, NativeKeyLookup lookup)
    : m_useNativeKeys(useNativeKeys), m_lookup(std::move(lookup))
{}

std::optional<quint32> PanelKeyTranslator::keyCode(const QKeyEvent& event) const
{
    if (m_useNativeKeys) {
        // The character a layout produces never decides a key; only its position does.
        if (event.nativeScanCode() == 0 || !m_lookup)
            return std::nullopt;
        return m_lookup(event.nativeScanCode());
    }
    return keyCodeForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

PanelKeyModifiers PanelKeyTranslator::modifiers(Qt::KeyboardModifiers modifiers)
{
    PanelKeyModifiers result;
    result.shift = modifiers.testFlag(Qt::ShiftModifier);
    result.option = modifiers.testFlag(Qt::AltModifier);
    result.command = modifiers.testFlag(Qt::ControlModifier);
    return result;
}

std::optional<quint32> PanelKeyTranslator::keyCodeForQtKey(int qtKey, bool keypad)
{
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_0:
            return KeyCode::keypad0;
        case Qt::Key_1:
            return KeyCode::keypad1;
        case Qt::Key_2:
            return KeyCode::keypad2;
        case Qt::Key_3:
            return KeyCode::keypad3;
        case Qt::Key_4:
            return KeyCode::keypad4;
        case Qt::Key_5:
            return KeyCode::keypad5;
        case Qt::Key_6:
            return KeyCode::keypad6;
        case Qt::Key_7:
            return KeyCode::keypad7;
        case Qt::Key_8:
            return KeyCode::keypad8;
        case Qt::Key_9:
            return KeyCode::keypad9;
        case Qt::Key_Enter:
            return KeyCode::keypadEnter;
        case Qt::Key_Plus:
            return KeyCode::keypadPlus;
        case Qt::Key_Minus:
            return KeyCode::keypadMinus;
        case Qt::Key_Asterisk:
            return KeyCode::keypadMultiply;
        case Qt::Key_Slash:
            return KeyCode::keypadDivide;
        case Qt::Key_Period:
            return KeyCode::keypadDecimal;
        default:
            break;
        }
    }
    switch (qtKey) {
    case Qt::Key_A:
        return KeyCode::ansiA;
    case Qt::Key_B:
        return KeyCode::ansiB;
    case Qt::Key_C:
        return KeyCode::ansiC;
    case Qt::Key_D:
        return KeyCode::ansiD;
    case Qt::Key_E:
        return KeyCode::ansiE;
    case Qt::Key_F:
        return KeyCode::ansiF;
    case Qt::Key_G:
        return KeyCode::ansiG;
    case Qt::Key_H:
        return KeyCode::ansiH;
    case Qt::Key_I:
        return KeyCode::ansiI;
    case Qt::Key_J:
        return KeyCode::ansiJ;
    case Qt::Key_K:
        return KeyCode::ansiK;
    case Qt::Key_L:
        return KeyCode::ansiL;
    case Qt::Key_M:
        return KeyCode::ansiM;
    case Qt::Key_N:
        return KeyCode::ansiN;
    case Qt::Key_O:
        return KeyCode::ansiO;
    case Qt::Key_P:
        return KeyCode::ansiP;
    case Qt::Key_Q:
        return KeyCode::ansiQ;
    case Qt::Key_R:
        return KeyCode::ansiR;
    case Qt::Key_S:
        return KeyCode::ansiS;
    case Qt::Key_T:
        return KeyCode::ansiT;
    case Qt::Key_U:
        return KeyCode::ansiU;
    case Qt::Key_V:
        return KeyCode::ansiV;
    case Qt::Key_W:
        return KeyCode::ansiW;
    case Qt::Key_X:
        return KeyCode::ansiX;
    case Qt::Key_Y:
        return KeyCode::ansiY;
    case Qt::Key_Z:
        return KeyCode::ansiZ;
    case Qt::Key_0:
        return KeyCode::ansi0;
    case Qt::Key_1:
        return KeyCode::ansi1;
    case Qt::Key_2:
        return KeyCode::ansi2;
    case Qt::Key_3:
        return KeyCode::ansi3;
    case Qt::Key_4:
        return KeyCode::ansi4;
    case Qt::Key_5:
        return KeyCode::ansi5;
    case Qt::Key_6:
        return KeyCode::ansi6;
    case Qt::Key_7:
        return KeyCode::ansi7;
    case Qt::Key_8:
        return KeyCode::ansi8;
    case Qt::Key_9:
        return KeyCode::ansi9;
    case Qt::Key_Equal:
        return KeyCode::ansiEqual;
    case Qt::Key_Minus:
        return KeyCode::ansiMinus;
    case Qt::Key_BracketLeft:
        return KeyCode::ansiLeftBracket;
    case Qt::Key_BracketRight:
        return KeyCode::ansiRightBracket;
    case Qt::Key_Apostrophe:
        return KeyCode::ansiQuote;
    case Qt::Key_Semicolon:
        return KeyCode::ansiSemicolon;
    case Qt::Key_Backslash:
        return KeyCode::ansiBackslash;
    case Qt::Key_Comma:
        return KeyCode::ansiComma;
    case Qt::Key_Slash:
        return KeyCode::ansiSlash;
    case Qt::Key_Period:
        return KeyCode::ansiPeriod;
    case Qt::Key_QuoteLeft:
        return KeyCode::ansiGrave;
    case Qt::Key_Tab:
        return KeyCode::tab;
    case Qt::Key_Space:
        return KeyCode::space;
    case Qt::Key_Return:
        return KeyCode::returnKey;
    case Qt::Key_Enter:
        return KeyCode::keypadEnter;
    case Qt::Key_Backspace:
        return KeyCode::deleteKey;
    case Qt::Key_Delete:
        return KeyCode::forwardDelete;
    case Qt::Key_Escape:
        return KeyCode::escape;
    case Qt::Key_Left:
        return KeyCode::leftArrow;
    case Qt::Key_Right:
        return KeyCode::rightArrow;
    case Qt::Key_Down:
        return KeyCode::downArrow;
    case Qt::Key_Up:
        return KeyCode::upArrow;
    case Qt::Key_Home:
        return KeyCode::home;
    case Qt::Key_End:
        return KeyCode::end;
    case Qt::Key_PageUp:
        return KeyCode::pageUp;
    case Qt::Key_PageDown:
        return KeyCode::pageDown;
    default:
        return std::nullopt;
    }
}

}  // namespace tessarine
