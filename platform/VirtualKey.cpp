/*
 * Maps Qt key codes to virtual-key numbers. With the keypad flag, the keypad table is tried first.
 * Then digits and letters pass through unchanged, F-keys are offset from VK_F1, and the plainKey
 * table is tried next. Any other non-zero key yields VK_UNMAPPED, so only a zero key maps to 0.
 */
#include "platform/VirtualKey.h"

#include <Qt>

namespace fx {

namespace {

// Keys whose code does not depend on the keypad, as the US layout places
// them: a shifted punctuation key reports the code of the key it is on.
int plainKey(int key) {
    // Returns 0 for keys it does not list, which the caller takes as "not here" and goes on.
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        // Codes without a name in VirtualKey are written as bare numbers.
        return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Kana_Lock:
    case Qt::Key_Kana_Shift:
    case Qt::Key_Hangul:
        return 0x15;
    case Qt::Key_Hangul_Hanja:
    case Qt::Key_Kanji:
        return 0x19;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Henkan:
        return 0x1C;
    case Qt::Key_Muhenkan:
        return 0x1D;
    case Qt::Key_Mode_switch:
        return 0x1F;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Select:
        return 0x29;
    case Qt::Key_Printer:
        return 0x2A;
    case Qt::Key_Execute:
        return 0x2B;
    case Qt::Key_Print:
    case Qt::Key_SysReq:
        return 0x2C;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return 0x2F;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return 0x5B;
    case Qt::Key_Super_R:
        return 0x5C;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Sleep:
        return 0x5F;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    case Qt::Key_Back:
        return 0xA6;
    case Qt::Key_Forward:
        return 0xA7;
    case Qt::Key_Refresh:
        return 0xA8;
    case Qt::Key_Stop:
        return 0xA9;
    case Qt::Key_Search:
        return 0xAA;
    case Qt::Key_Favorites:
        return 0xAB;
    case Qt::Key_HomePage:
        return 0xAC;
    case Qt::Key_VolumeMute:
        return 0xAD;
    case Qt::Key_VolumeDown:
        return 0xAE;
    case Qt::Key_VolumeUp:
        return 0xAF;
    case Qt::Key_MediaNext:
        return 0xB0;
    case Qt::Key_MediaPrevious:
        return 0xB1;
    case Qt::Key_MediaStop:
        return 0xB2;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
        return 0xB3;
    case Qt::Key_LaunchMail:
        return 0xB4;
    case Qt::Key_LaunchMedia:
        return 0xB5;
    case Qt::Key_Launch0:
        return 0xB6;
    case Qt::Key_Launch1:
        return 0xB7;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        // A shifted and an unshifted symbol share one code, so Colon and Semicolon both give
        // VK_OEM_1.
        return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    case Qt::Key_Exclam:
        // Shifted digit-row symbols give their digit key: Exclam gives '1', the same code as
        // Qt::Key_1.
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    default:
        return 0;
    }
}

int keypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Period:
    // Period and Comma on the keypad both give VK_DECIMAL.
    case Qt::Key_Comma:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

} // namespace

int virtualKeyFromQt(int key, bool keypad) {
    if (key == 0)
        return 0;
    // The keypad table wins, so keypad Plus gives VK_ADD rather than VK_OEM_PLUS. Keypad keys it
    // lacks, such as Enter, fall through to the tables below.
    if (keypad)
        if (const int vk = keypadKey(key))
            return vk;
    // Qt::Key_0..9 and Key_A..Z are the ASCII codes of '0'..'9' and 'A'..'Z'.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // Qt and Windows share ASCII here
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    if (const int vk = plainKey(key))
        return vk;
    // Every key press reaches the key handlers, as on Windows, where a key
    // the layout gives no code of its own arrives as 0xFF.
    return VK_UNMAPPED;
}

} // namespace fx
