// Until the key texts are in the game's text data: every raw key is named in
// English as a literal text, every key action by its number.
#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"

namespace {

constexpr TextId TEXT_LITERAL = 8;

// By OS key; keys the table does not know have no name.
constexpr const wchar* KEY_NAMES[CONST_KEY_BINDINGS] = {
    u"Alt", u"Ctrl", u"Shift", u"'", u"\\", u"Caps Lock", u",", u"-", u"=", u"Esc",
    u"[", u"Num Lock", u".", u"]", u";", u"/", u"Print Screen", u"`", u"Backspace", u"Delete",
    u"Enter", u"Space", u"Tab", u"End", u"Home", u"Insert", u"Page Down", u"Page Up", u"Down", u"Left",
    u"Right", u"Up", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8",
    u"F9", u"F10", u"F11", u"F12", u"", u"", u"", u"", u"0", u"1",
    u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"", u"",
    u"", u"", u"", u"", u"", u"A", u"B", u"C", u"D", u"E",
    u"F", u"G", u"H", u"I", u"J", u"K", u"L", u"M", u"N", u"O",
    u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W", u"X", u"Y",
    u"Z", u"Num +", u"Num .", u"Num /", u"Num *", u"Num 0", u"Num 1", u"Num 2", u"Num 3", u"Num 4",
    u"Num 5", u"Num 6", u"Num 7", u"Num 8", u"Num 9", u"Num Enter", u"Num -", u"", u"", u"",
    u"Mouse 4", u"Mouse 5", u"Kana", u"Kanji", u"Right Alt", u"Right Ctrl", u"",
};

const wchar* Literal(const wchar* text) {
    return TextFormat(TEXT_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

}  // namespace

const wchar* ConstKeyGetName(u32 key) {
    if (key < CONST_KEY_BINDINGS)
        return Literal(KEY_NAMES[key]);
    ASSERTMSG(key - CONST_KEY_ACTION_FIRST < CONST_KEY_ACTIONS, "key - CONST_KEY_FIRST < arrsize(s_keyInfo)");
    wchar text[32];
    StrPrintf(text, std::size(text), u"Action %u", (unsigned)key);
    return Literal(text);
}

const wchar* ConstKeyGetActionLabel(u32 action) {
    ASSERTMSG(action - CONST_KEY_ACTION_FIRST < CONST_KEY_ACTIONS, "key - CONST_KEY_FIRST < arrsize(s_keyInfo)");
    wchar text[64];
    StrPrintf(text, std::size(text), u"What action %u does.", (unsigned)action);
    return Literal(text);
}
