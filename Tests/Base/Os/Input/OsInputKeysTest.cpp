// The key table: every key of the US table comes from its SDL scancode, every
// other scancode is the unknown key, and the reverse lookup finds the key.
#include <gtest/gtest.h>

#include <set>

#include "OsInputSdl.h"

namespace {

struct KeyCase {
    SDL_Scancode scancode;
    u32 osKey;
};

// The US table by OS key, written out independently of the code's table.
std::vector<KeyCase> ExpectedKeys() {
    std::vector<KeyCase> keys = {
        {SDL_SCANCODE_LALT, 0},          {SDL_SCANCODE_LCTRL, 1},        {SDL_SCANCODE_LSHIFT, 2},
        {SDL_SCANCODE_RSHIFT, 2},        {SDL_SCANCODE_APOSTROPHE, 3},   {SDL_SCANCODE_BACKSLASH, 4},
        {SDL_SCANCODE_NONUSHASH, 4},     {SDL_SCANCODE_CAPSLOCK, 5},     {SDL_SCANCODE_COMMA, 6},
        {SDL_SCANCODE_MINUS, 7},         {SDL_SCANCODE_EQUALS, 8},       {SDL_SCANCODE_ESCAPE, 9},
        {SDL_SCANCODE_LEFTBRACKET, 10},  {SDL_SCANCODE_NUMLOCKCLEAR, 11}, {SDL_SCANCODE_PERIOD, 12},
        {SDL_SCANCODE_RIGHTBRACKET, 13}, {SDL_SCANCODE_SEMICOLON, 14},   {SDL_SCANCODE_SLASH, 15},
        {SDL_SCANCODE_PRINTSCREEN, 16},  {SDL_SCANCODE_GRAVE, 17},       {SDL_SCANCODE_BACKSPACE, 18},
        {SDL_SCANCODE_DELETE, 19},       {SDL_SCANCODE_RETURN, 20},      {SDL_SCANCODE_SPACE, 21},
        {SDL_SCANCODE_TAB, 22},          {SDL_SCANCODE_END, 23},         {SDL_SCANCODE_HOME, 24},
        {SDL_SCANCODE_INSERT, 25},       {SDL_SCANCODE_PAGEDOWN, 26},    {SDL_SCANCODE_PAGEUP, 27},
        {SDL_SCANCODE_DOWN, 28},         {SDL_SCANCODE_LEFT, 29},        {SDL_SCANCODE_RIGHT, 30},
        {SDL_SCANCODE_UP, 31},           {SDL_SCANCODE_KP_PLUS, 91},     {SDL_SCANCODE_KP_PERIOD, 92},
        {SDL_SCANCODE_KP_DIVIDE, 93},    {SDL_SCANCODE_KP_MULTIPLY, 94}, {SDL_SCANCODE_KP_ENTER, 105},
        {SDL_SCANCODE_KP_MINUS, 106},    {SDL_SCANCODE_LANG1, 112},      {SDL_SCANCODE_LANG2, 113},
        {SDL_SCANCODE_RALT, 114},        {SDL_SCANCODE_RCTRL, 115},
    };
    const SDL_Scancode f[] = {SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3,  SDL_SCANCODE_F4,
                              SDL_SCANCODE_F5, SDL_SCANCODE_F6, SDL_SCANCODE_F7,  SDL_SCANCODE_F8,
                              SDL_SCANCODE_F9, SDL_SCANCODE_F10, SDL_SCANCODE_F11, SDL_SCANCODE_F12};
    for (u32 i = 0; i < 12; ++i)
        keys.push_back({f[i], 32 + i});
    const SDL_Scancode digits[] = {SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                   SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9};
    const SDL_Scancode pad[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
    for (u32 i = 0; i < 10; ++i) {
        keys.push_back({digits[i], 48 + i});
        keys.push_back({pad[i], 95 + i});
    }
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (u32 i = 0; i < 26; ++i) {
        char name[2] = {letters[i], 0};
        keys.push_back({SDL_GetScancodeFromName(name), 65 + i});
    }
    return keys;
}

}  // namespace

TEST(OsInputKeys, EveryScancodeMapsToItsUsKey) {
    const std::vector<KeyCase> keys = ExpectedKeys();
    std::set<int> mapped;
    for (const KeyCase& k : keys) {
        ASSERT_NE(k.scancode, SDL_SCANCODE_UNKNOWN) << k.osKey;
        EXPECT_EQ(OsInputKeyFromScancode(k.scancode), k.osKey) << SDL_GetScancodeName(k.scancode);
        mapped.insert(k.scancode);
    }
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (!mapped.count(sc)) {
            EXPECT_EQ(OsInputKeyFromScancode((SDL_Scancode)sc), (u32)OS_KEY_UNKNOWN) << sc;
        }
    }
    EXPECT_EQ(OsInputKeyFromScancode((SDL_Scancode)SDL_NUM_SCANCODES), (u32)OS_KEY_UNKNOWN);
}

TEST(OsInputKeys, ProducesExactlyTheKeysWithRowsAndFindsThemBack) {
    std::set<u32> produced;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        produced.insert(OsInputKeyFromScancode((SDL_Scancode)sc));
    for (u32 key = 0; key < KEYS; ++key) {
        // No rows: 44..47, 58..64, 107..109; 110 and 111 are mouse buttons.
        const bool hasRow = !(key >= 44 && key <= 47) && !(key >= 58 && key <= 64) && !(key >= 107 && key <= 111);
        EXPECT_EQ(produced.count(key) == 1, hasRow) << key;
        const SDL_Scancode sc = OsInputScancodeFromKey(key);
        if (hasRow && key != OS_KEY_UNKNOWN) {
            EXPECT_EQ(OsInputKeyFromScancode(sc), key) << key;
        } else {
            EXPECT_EQ(sc, SDL_SCANCODE_UNKNOWN) << key;
        }
    }
    EXPECT_EQ(OsInputScancodeFromKey(KEYS), SDL_SCANCODE_UNKNOWN);
    // The pad's 7 is one key whatever Num Lock says; its Enter is not the main Enter.
    EXPECT_EQ(OsInputKeyFromScancode(SDL_SCANCODE_KP_7), 102u);
    EXPECT_EQ(OsInputScancodeFromKey(2), SDL_SCANCODE_LSHIFT);
}
