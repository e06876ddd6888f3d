/*
 * Translates key codes between Windows, Qt and X11. Digits, letters and function keys are computed
 * as an offset from the first code of their range, and other keys are looked up in one table. The
 * directions are not exact inverses, because several codes can share one Qt key; the order of the
 * table decides which entry is taken.
 */
#include "virtualkeys.h"

#include <Qt>

namespace tessaris {

namespace {

// One key in its three codings. A code may appear in more than one row, so the order of the rows
// matters to the lookups.
struct KeyEntry
{
    int virtualKey;
    int qtKey;
    quint32 keysym;
};

// Keys whose codes do not follow from a range below.
constexpr KeyEntry kKeys[] = {
    {0x08, Qt::Key_Backspace, 0xff08},
    {0x09, Qt::Key_Tab, 0xff09},
    {0x0C, Qt::Key_Clear, 0xff0b},
    {0x0D, Qt::Key_Return, 0xff0d},
    {0x0D, Qt::Key_Enter, 0xff8d}, // the keypad's Enter is Return to Windows
    {0x10, Qt::Key_Shift, 0xffe1},
    {0x11, Qt::Key_Control, 0xffe3},
    {0x12, Qt::Key_Alt, 0xffe9},
    {0x13, Qt::Key_Pause, 0xff13},
    {0x14, Qt::Key_CapsLock, 0xffe5},
    {0x1B, Qt::Key_Escape, 0xff1b},
    {0x20, Qt::Key_Space, 0x0020},
    {0x21, Qt::Key_PageUp, 0xff55},
    {0x22, Qt::Key_PageDown, 0xff56},
    {0x23, Qt::Key_End, 0xff57},
    {0x24, Qt::Key_Home, 0xff50},
    {0x25, Qt::Key_Left, 0xff51},
    {0x26, Qt::Key_Up, 0xff52},
    {0x27, Qt::Key_Right, 0xff53},
    {0x28, Qt::Key_Down, 0xff54},
    {0x29, Qt::Key_Select, 0xff60},
    {0x2A, Qt::Key_Print, 0xff61},
    {0x2B, Qt::Key_Execute, 0xff62},
    {0x2C, Qt::Key_SysReq, 0xff15},
    {0x2D, Qt::Key_Insert, 0xff63},
    {0x2E, Qt::Key_Delete, 0xffff},
    {0x2F, Qt::Key_Help, 0xff6a},
    {0x5B, Qt::Key_Meta, 0xffeb},
    {0x5D, Qt::Key_Menu, 0xff67},
    {0x5F, Qt::Key_Sleep, 0x1008ff2f},
    {0x6A, Qt::Key_Asterisk, 0xffaa},
    {0x6B, Qt::Key_Plus, 0xffab},
    {0x6D, Qt::Key_Minus, 0xffad},
    {0x6E, Qt::Key_Period, 0xffae},
    {0x6F, Qt::Key_Slash, 0xffaf},
    {0x90, Qt::Key_NumLock, 0xff7f},
    {0x91, Qt::Key_ScrollLock, 0xff14},
    {0xAD, Qt::Key_VolumeMute, 0x1008ff12},
    {0xAE, Qt::Key_VolumeDown, 0x1008ff11},
    {0xAF, Qt::Key_VolumeUp, 0x1008ff13},
    {0xB0, Qt::Key_MediaNext, 0x1008ff17},
    {0xB1, Qt::Key_MediaPrevious, 0x1008ff16},
    {0xB2, Qt::Key_MediaStop, 0x1008ff15},
    {0xB3, Qt::Key_MediaTogglePlayPause, 0x1008ff14},
    {0xBA, Qt::Key_Semicolon, 0x003b},
    {0xBB, Qt::Key_Equal, 0x003d},
    {0xBC, Qt::Key_Comma, 0x002c},
    {0xBD, Qt::Key_Minus, 0x002d},
    {0xBE, Qt::Key_Period, 0x002e},
    {0xBF, Qt::Key_Slash, 0x002f},
    {0xC0, Qt::Key_QuoteLeft, 0x0060},
    {0xDB, Qt::Key_BracketLeft, 0x005b},
    {0xDC, Qt::Key_Backslash, 0x005c},
    {0xDD, Qt::Key_BracketRight, 0x005d},
    {0xDE, Qt::Key_Apostrophe, 0x0027},
};

constexpr int kVkDigit0 = 0x30;
constexpr int kVkLetterA = 0x41;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkF1 = 0x70;
// F1 to F24, so the virtual-key codes run from 0x70 to 0x87 and the key symbols from 0xffbe to
// 0xffd5.
constexpr int kFunctionKeys = 24;
constexpr quint32 kKeysymF1 = 0xffbe;
constexpr quint32 kKeysymKp0 = 0xffb0;

} // namespace

// Qt::Key_C is two past Qt::Key_A and gives 0x41 + 2 = 0x43. Digits give the main row's codes,
// never the keypad's.
int virtualKeyFromQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return kVkDigit0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return kVkLetterA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys)
        return kVkF1 + (qtKey - Qt::Key_F1);
    // Minus, period and slash sit on the keypad and on the main keyboard; Qt reports both as the
    // same key, and the main keyboard's entry comes later in the table, so the last match wins.
    int found = 0;
    // No early exit: Qt::Key_Minus matches 0x6D first and 0xBD later, and 0xBD is returned.
    for (const KeyEntry &entry : kKeys) {
        if (entry.qtKey == qtKey)
            found = entry.virtualKey;
    }
    return found;
}

int qtKeyFromVirtualKey(int virtualKey)
{
    if (virtualKey >= kVkDigit0 && virtualKey < kVkDigit0 + 10)
        return Qt::Key_0 + (virtualKey - kVkDigit0);
    if (virtualKey >= kVkLetterA && virtualKey < kVkLetterA + 26)
        return Qt::Key_A + (virtualKey - kVkLetterA);
    // Keypad digits become plain Qt digits, so 0x65 gives Qt::Key_5, which translates back to 0x35
    // and not to 0x65.
    if (virtualKey >= kVkNumpad0 && virtualKey < kVkNumpad0 + 10)
        return Qt::Key_0 + (virtualKey - kVkNumpad0);
    if (virtualKey >= kVkF1 && virtualKey < kVkF1 + kFunctionKeys)
        return Qt::Key_F1 + (virtualKey - kVkF1);
    // Here the first match wins: 0x0D gives Qt::Key_Return, as its row stands before the one of
    // Qt::Key_Enter.
    for (const KeyEntry &entry : kKeys) {
        if (entry.virtualKey == virtualKey)
            return entry.qtKey;
    }
    return 0;
}

quint32 keysymFromVirtualKey(int virtualKey)
{
    if (virtualKey >= kVkDigit0 && virtualKey < kVkDigit0 + 10)
        return quint32('0' + (virtualKey - kVkDigit0));
    // X11 names the unshifted letter key by its lower-case symbol, so 0x41 gives 0x61.
    if (virtualKey >= kVkLetterA && virtualKey < kVkLetterA + 26)
        return quint32('a' + (virtualKey - kVkLetterA));
    // Unlike the Qt translation, this one keeps the keypad apart: 0x65 gives 0xffb5, while 0x35
    // gives 0x35.
    if (virtualKey >= kVkNumpad0 && virtualKey < kVkNumpad0 + 10)
        return kKeysymKp0 + quint32(virtualKey - kVkNumpad0);
    if (virtualKey >= kVkF1 && virtualKey < kVkF1 + kFunctionKeys)
        return kKeysymF1 + quint32(virtualKey - kVkF1);
    // The first match wins again, so 0x0D gives 0xff0d and the keypad's 0xff8d is not returned.
    for (const KeyEntry &entry : kKeys) {
        if (entry.virtualKey == virtualKey)
            return entry.keysym;
    }
    return 0;
}

} // namespace tessaris
