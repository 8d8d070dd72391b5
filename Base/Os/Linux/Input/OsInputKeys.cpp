// The key table: SDL scancodes name physical positions, as the US layout's
// scan codes do, so the OS key of a key is the same for every layout.
#include <array>

#include "OsInputSdl.h"

namespace {

// Translates between SDL scancodes and OS keys in both directions from one list of pairs. While
// compiling, two builders turn that list into two lookup arrays, one indexed by scancode and one
// by OS key, so a lookup at run time is a bounds check and an array read, with no search and no
// setup call. Several scancodes may share an OS key, so the way back yields just one of them. The
// arrays are constant, so there is no state to lock or initialize.
struct KeyRow {
    SDL_Scancode scancode;
    u8 osKey;
};

// Row order matters where an OS key appears twice: the earlier row is the one the reverse lookup
// returns. Left Shift therefore stands before right Shift, and the backslash before its non-US
// twin. A new key needs just a row here, as both arrays are built from this list.
constexpr KeyRow s_rows[] = {
    {SDL_SCANCODE_LALT, OS_KEY_ALT},
    {SDL_SCANCODE_LCTRL, OS_KEY_CTRL},
    {SDL_SCANCODE_LSHIFT, OS_KEY_SHIFT},
    {SDL_SCANCODE_RSHIFT, OS_KEY_SHIFT},
    {SDL_SCANCODE_APOSTROPHE, OS_KEY_QUOTE},
    {SDL_SCANCODE_BACKSLASH, OS_KEY_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, OS_KEY_BACKSLASH},  // the same position on keyboards that report it so
    {SDL_SCANCODE_CAPSLOCK, OS_KEY_CAPS_LOCK},
    {SDL_SCANCODE_COMMA, OS_KEY_COMMA},
    {SDL_SCANCODE_MINUS, OS_KEY_MINUS},
    {SDL_SCANCODE_EQUALS, OS_KEY_EQUALS},
    {SDL_SCANCODE_ESCAPE, OS_KEY_ESCAPE},
    {SDL_SCANCODE_LEFTBRACKET, OS_KEY_LEFT_BRACKET},
    {SDL_SCANCODE_NUMLOCKCLEAR, OS_KEY_NUM_LOCK},
    {SDL_SCANCODE_PERIOD, OS_KEY_PERIOD},
    {SDL_SCANCODE_RIGHTBRACKET, OS_KEY_RIGHT_BRACKET},
    {SDL_SCANCODE_SEMICOLON, OS_KEY_SEMICOLON},
    {SDL_SCANCODE_SLASH, OS_KEY_SLASH},
    {SDL_SCANCODE_PRINTSCREEN, OS_KEY_PRINT_SCREEN},
    {SDL_SCANCODE_GRAVE, OS_KEY_BACK_QUOTE},
    {SDL_SCANCODE_BACKSPACE, OS_KEY_BACKSPACE},
    {SDL_SCANCODE_DELETE, OS_KEY_DELETE},
    {SDL_SCANCODE_RETURN, OS_KEY_ENTER},
    {SDL_SCANCODE_SPACE, OS_KEY_SPACE},
    {SDL_SCANCODE_TAB, OS_KEY_TAB},
    {SDL_SCANCODE_END, OS_KEY_END},
    {SDL_SCANCODE_HOME, OS_KEY_HOME},
    {SDL_SCANCODE_INSERT, OS_KEY_INSERT},
    {SDL_SCANCODE_PAGEDOWN, OS_KEY_PAGE_DOWN},
    {SDL_SCANCODE_PAGEUP, OS_KEY_PAGE_UP},
    {SDL_SCANCODE_DOWN, OS_KEY_DOWN},
    {SDL_SCANCODE_LEFT, OS_KEY_LEFT},
    {SDL_SCANCODE_RIGHT, OS_KEY_RIGHT},
    {SDL_SCANCODE_UP, OS_KEY_UP},
    {SDL_SCANCODE_F1, OS_KEY_F1},
    {SDL_SCANCODE_F2, OS_KEY_F2},
    {SDL_SCANCODE_F3, OS_KEY_F3},
    {SDL_SCANCODE_F4, OS_KEY_F4},
    {SDL_SCANCODE_F5, OS_KEY_F5},
    {SDL_SCANCODE_F6, OS_KEY_F6},
    {SDL_SCANCODE_F7, OS_KEY_F7},
    {SDL_SCANCODE_F8, OS_KEY_F8},
    {SDL_SCANCODE_F9, OS_KEY_F9},
    {SDL_SCANCODE_F10, OS_KEY_F10},
    {SDL_SCANCODE_F11, OS_KEY_F11},
    {SDL_SCANCODE_F12, OS_KEY_F12},
    {SDL_SCANCODE_0, OS_KEY_0},
    {SDL_SCANCODE_1, OS_KEY_1},
    {SDL_SCANCODE_2, OS_KEY_2},
    {SDL_SCANCODE_3, OS_KEY_3},
    {SDL_SCANCODE_4, OS_KEY_4},
    {SDL_SCANCODE_5, OS_KEY_5},
    {SDL_SCANCODE_6, OS_KEY_6},
    {SDL_SCANCODE_7, OS_KEY_7},
    {SDL_SCANCODE_8, OS_KEY_8},
    {SDL_SCANCODE_9, OS_KEY_9},
    {SDL_SCANCODE_A, OS_KEY_A},
    {SDL_SCANCODE_B, OS_KEY_B},
    {SDL_SCANCODE_C, OS_KEY_C},
    {SDL_SCANCODE_D, OS_KEY_D},
    {SDL_SCANCODE_E, OS_KEY_E},
    {SDL_SCANCODE_F, OS_KEY_F},
    {SDL_SCANCODE_G, OS_KEY_G},
    {SDL_SCANCODE_H, OS_KEY_H},
    {SDL_SCANCODE_I, OS_KEY_I},
    {SDL_SCANCODE_J, OS_KEY_J},
    {SDL_SCANCODE_K, OS_KEY_K},
    {SDL_SCANCODE_L, OS_KEY_L},
    {SDL_SCANCODE_M, OS_KEY_M},
    {SDL_SCANCODE_N, OS_KEY_N},
    {SDL_SCANCODE_O, OS_KEY_O},
    {SDL_SCANCODE_P, OS_KEY_P},
    {SDL_SCANCODE_Q, OS_KEY_Q},
    {SDL_SCANCODE_R, OS_KEY_R},
    {SDL_SCANCODE_S, OS_KEY_S},
    {SDL_SCANCODE_T, OS_KEY_T},
    {SDL_SCANCODE_U, OS_KEY_U},
    {SDL_SCANCODE_V, OS_KEY_V},
    {SDL_SCANCODE_W, OS_KEY_W},
    {SDL_SCANCODE_X, OS_KEY_X},
    {SDL_SCANCODE_Y, OS_KEY_Y},
    {SDL_SCANCODE_Z, OS_KEY_Z},
    {SDL_SCANCODE_KP_PLUS, OS_KEY_PAD_PLUS},
    {SDL_SCANCODE_KP_PERIOD, OS_KEY_PAD_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, OS_KEY_PAD_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, OS_KEY_PAD_MULTIPLY},
    // The pad's digits are positions too: the same key with Num Lock off.
    {SDL_SCANCODE_KP_0, OS_KEY_PAD_0},
    {SDL_SCANCODE_KP_1, OS_KEY_PAD_1},
    {SDL_SCANCODE_KP_2, OS_KEY_PAD_2},
    {SDL_SCANCODE_KP_3, OS_KEY_PAD_3},
    {SDL_SCANCODE_KP_4, OS_KEY_PAD_4},
    {SDL_SCANCODE_KP_5, OS_KEY_PAD_5},
    {SDL_SCANCODE_KP_6, OS_KEY_PAD_6},
    {SDL_SCANCODE_KP_7, OS_KEY_PAD_7},
    {SDL_SCANCODE_KP_8, OS_KEY_PAD_8},
    {SDL_SCANCODE_KP_9, OS_KEY_PAD_9},
    {SDL_SCANCODE_KP_ENTER, OS_KEY_PAD_ENTER},
    {SDL_SCANCODE_KP_MINUS, OS_KEY_PAD_MINUS},
    {SDL_SCANCODE_LANG1, OS_KEY_KANA},  // Kana / Hangul
    {SDL_SCANCODE_LANG2, OS_KEY_KANJI},  // Kanji / Hanja
    {SDL_SCANCODE_RALT, OS_KEY_RIGHT_ALT},
    {SDL_SCANCODE_RCTRL, OS_KEY_RIGHT_CTRL},
};

// Indexed by scancode. No scancode appears in two rows; if one did, the later row would win here,
// unlike in MakeByKey.
constexpr std::array<u8, SDL_NUM_SCANCODES> MakeByScancode() {
    std::array<u8, SDL_NUM_SCANCODES> table{};
    // The braces above fill the array with zeros; this writes the unknown key explicitly, so the
    // result does not depend on that constant being zero.
    for (u8& key : table)
        key = OS_KEY_UNKNOWN;
    for (const KeyRow& row : s_rows)
        table[row.scancode] = row.osKey;
    return table;
}

// Indexed by OS key. Entries without a row stay zero, which is SDL_SCANCODE_UNKNOWN, so they need
// no fill of their own.
constexpr std::array<u16, KEYS> MakeByKey() {
    std::array<u16, KEYS> table{};
    for (const KeyRow& row : s_rows) {
        // Zero means not yet taken, so the first row wins: left Shift fills the OS_KEY_SHIFT
        // entry, and right Shift then finds it set and leaves it.
        if (!table[row.osKey])
            table[row.osKey] = (u16)row.scancode;
    }
    return table;
}

// Built as constants, so a row whose scancode or key lies outside its array stops the build
// instead of writing out of bounds.
constexpr std::array<u8, SDL_NUM_SCANCODES> s_byScancode = MakeByScancode();
constexpr std::array<u16, KEYS> s_byKey = MakeByKey();

}  // namespace

// The unsigned cast turns a negative scancode into a huge number, so one comparison rejects both
// ends of the range.
u32 OsInputKeyFromScancode(SDL_Scancode scancode) {
    return (u32)scancode < SDL_NUM_SCANCODES ? s_byScancode[scancode] : (u32)OS_KEY_UNKNOWN;
}

// Shift gives the left Shift scancode, even if the right one was pressed: a round trip through
// both lookups can change the scancode.
SDL_Scancode OsInputScancodeFromKey(u32 osKey) {
    return osKey < KEYS ? (SDL_Scancode)s_byKey[osKey] : SDL_SCANCODE_UNKNOWN;
}
