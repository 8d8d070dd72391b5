// The key table: SDL scancodes name physical positions, as the US layout's
// scan codes do, so the OS key of a key is the same for every layout.
#include <array>

#include "OsInputSdl.h"

namespace {

struct KeyRow {
    SDL_Scancode scancode;
    u8 osKey;
};

constexpr KeyRow s_rows[] = {
    {SDL_SCANCODE_LALT, 0},
    {SDL_SCANCODE_LCTRL, 1},
    {SDL_SCANCODE_LSHIFT, 2},
    {SDL_SCANCODE_RSHIFT, 2},
    {SDL_SCANCODE_APOSTROPHE, 3},
    {SDL_SCANCODE_BACKSLASH, 4},
    {SDL_SCANCODE_NONUSHASH, 4},  // the same position on keyboards that report it so
    {SDL_SCANCODE_CAPSLOCK, 5},
    {SDL_SCANCODE_COMMA, 6},
    {SDL_SCANCODE_MINUS, 7},
    {SDL_SCANCODE_EQUALS, 8},
    {SDL_SCANCODE_ESCAPE, 9},
    {SDL_SCANCODE_LEFTBRACKET, 10},
    {SDL_SCANCODE_NUMLOCKCLEAR, 11},
    {SDL_SCANCODE_PERIOD, 12},
    {SDL_SCANCODE_RIGHTBRACKET, 13},
    {SDL_SCANCODE_SEMICOLON, 14},
    {SDL_SCANCODE_SLASH, 15},
    {SDL_SCANCODE_PRINTSCREEN, 16},
    {SDL_SCANCODE_GRAVE, 17},
    {SDL_SCANCODE_BACKSPACE, 18},
    {SDL_SCANCODE_DELETE, 19},
    {SDL_SCANCODE_RETURN, 20},
    {SDL_SCANCODE_SPACE, 21},
    {SDL_SCANCODE_TAB, 22},
    {SDL_SCANCODE_END, 23},
    {SDL_SCANCODE_HOME, 24},
    {SDL_SCANCODE_INSERT, 25},
    {SDL_SCANCODE_PAGEDOWN, 26},
    {SDL_SCANCODE_PAGEUP, 27},
    {SDL_SCANCODE_DOWN, 28},
    {SDL_SCANCODE_LEFT, 29},
    {SDL_SCANCODE_RIGHT, 30},
    {SDL_SCANCODE_UP, 31},
    {SDL_SCANCODE_F1, 32},
    {SDL_SCANCODE_F2, 33},
    {SDL_SCANCODE_F3, 34},
    {SDL_SCANCODE_F4, 35},
    {SDL_SCANCODE_F5, 36},
    {SDL_SCANCODE_F6, 37},
    {SDL_SCANCODE_F7, 38},
    {SDL_SCANCODE_F8, 39},
    {SDL_SCANCODE_F9, 40},
    {SDL_SCANCODE_F10, 41},
    {SDL_SCANCODE_F11, 42},
    {SDL_SCANCODE_F12, 43},
    {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_1, 49},
    {SDL_SCANCODE_2, 50},
    {SDL_SCANCODE_3, 51},
    {SDL_SCANCODE_4, 52},
    {SDL_SCANCODE_5, 53},
    {SDL_SCANCODE_6, 54},
    {SDL_SCANCODE_7, 55},
    {SDL_SCANCODE_8, 56},
    {SDL_SCANCODE_9, 57},
    {SDL_SCANCODE_A, 65},
    {SDL_SCANCODE_B, 66},
    {SDL_SCANCODE_C, 67},
    {SDL_SCANCODE_D, 68},
    {SDL_SCANCODE_E, 69},
    {SDL_SCANCODE_F, 70},
    {SDL_SCANCODE_G, 71},
    {SDL_SCANCODE_H, 72},
    {SDL_SCANCODE_I, 73},
    {SDL_SCANCODE_J, 74},
    {SDL_SCANCODE_K, 75},
    {SDL_SCANCODE_L, 76},
    {SDL_SCANCODE_M, 77},
    {SDL_SCANCODE_N, 78},
    {SDL_SCANCODE_O, 79},
    {SDL_SCANCODE_P, 80},
    {SDL_SCANCODE_Q, 81},
    {SDL_SCANCODE_R, 82},
    {SDL_SCANCODE_S, 83},
    {SDL_SCANCODE_T, 84},
    {SDL_SCANCODE_U, 85},
    {SDL_SCANCODE_V, 86},
    {SDL_SCANCODE_W, 87},
    {SDL_SCANCODE_X, 88},
    {SDL_SCANCODE_Y, 89},
    {SDL_SCANCODE_Z, 90},
    {SDL_SCANCODE_KP_PLUS, 91},
    {SDL_SCANCODE_KP_PERIOD, 92},
    {SDL_SCANCODE_KP_DIVIDE, 93},
    {SDL_SCANCODE_KP_MULTIPLY, 94},
    // The pad's digits are positions too: the same key with Num Lock off.
    {SDL_SCANCODE_KP_0, 95},
    {SDL_SCANCODE_KP_1, 96},
    {SDL_SCANCODE_KP_2, 97},
    {SDL_SCANCODE_KP_3, 98},
    {SDL_SCANCODE_KP_4, 99},
    {SDL_SCANCODE_KP_5, 100},
    {SDL_SCANCODE_KP_6, 101},
    {SDL_SCANCODE_KP_7, 102},
    {SDL_SCANCODE_KP_8, 103},
    {SDL_SCANCODE_KP_9, 104},
    {SDL_SCANCODE_KP_ENTER, 105},
    {SDL_SCANCODE_KP_MINUS, 106},
    {SDL_SCANCODE_LANG1, 112},  // Kana / Hangul
    {SDL_SCANCODE_LANG2, 113},  // Kanji / Hanja
    {SDL_SCANCODE_RALT, 114},
    {SDL_SCANCODE_RCTRL, 115},
};

constexpr std::array<u8, SDL_NUM_SCANCODES> MakeByScancode() {
    std::array<u8, SDL_NUM_SCANCODES> table{};
    for (u8& key : table)
        key = OS_KEY_UNKNOWN;
    for (const KeyRow& row : s_rows)
        table[row.scancode] = row.osKey;
    return table;
}

constexpr std::array<u16, KEYS> MakeByKey() {
    std::array<u16, KEYS> table{};
    for (const KeyRow& row : s_rows) {
        if (!table[row.osKey])
            table[row.osKey] = (u16)row.scancode;
    }
    return table;
}

constexpr std::array<u8, SDL_NUM_SCANCODES> s_byScancode = MakeByScancode();
constexpr std::array<u16, KEYS> s_byKey = MakeByKey();

}  // namespace

u32 OsInputKeyFromScancode(SDL_Scancode scancode) {
    return (u32)scancode < SDL_NUM_SCANCODES ? s_byScancode[scancode] : (u32)OS_KEY_UNKNOWN;
}

SDL_Scancode OsInputScancodeFromKey(u32 osKey) {
    return osKey < KEYS ? (SDL_Scancode)s_byKey[osKey] : SDL_SCANCODE_UNKNOWN;
}
