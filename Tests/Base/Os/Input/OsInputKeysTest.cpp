// The key table: every key of the US table comes from its SDL scancode, every
// other scancode is the unknown key, and the reverse lookup finds the key.
#include <gtest/gtest.h>

#include <set>

#include "OsInputSdl.h"

namespace {

// Checks the lookup between SDL scancodes and OS keys in both directions, with no window or
// running SDL. ExpectedKeys builds the list of pairs; the first test compares every pair and
// requires the unknown key for each scancode outside the list. The second walks the OS keys
// instead: a key with a row must be produced by some scancode, and its reverse lookup must lead
// back to it. Several scancodes may share a key, so the reverse direction has to settle on one.
struct KeyCase {
    SDL_Scancode scancode;
    u32 osKey;
};

// The US table by OS key, written out independently of the code's table.
std::vector<KeyCase> ExpectedKeys() {
    // Both Shift keys give one OS key, and so do the backslash and the non-US hash key. Right Alt
    // and right Ctrl have OS keys of their own, apart from the left ones.
    std::vector<KeyCase> keys = {
        {SDL_SCANCODE_LALT, OS_KEY_ALT},
        {SDL_SCANCODE_LCTRL, OS_KEY_CTRL},
        {SDL_SCANCODE_LSHIFT, OS_KEY_SHIFT},
        {SDL_SCANCODE_RSHIFT, OS_KEY_SHIFT},
        {SDL_SCANCODE_APOSTROPHE, OS_KEY_QUOTE},
        {SDL_SCANCODE_BACKSLASH, OS_KEY_BACKSLASH},
        {SDL_SCANCODE_NONUSHASH, OS_KEY_BACKSLASH},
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
        {SDL_SCANCODE_KP_PLUS, OS_KEY_PAD_PLUS},
        {SDL_SCANCODE_KP_PERIOD, OS_KEY_PAD_DECIMAL},
        {SDL_SCANCODE_KP_DIVIDE, OS_KEY_PAD_DIVIDE},
        {SDL_SCANCODE_KP_MULTIPLY, OS_KEY_PAD_MULTIPLY},
        {SDL_SCANCODE_KP_ENTER, OS_KEY_PAD_ENTER},
        {SDL_SCANCODE_KP_MINUS, OS_KEY_PAD_MINUS},
        {SDL_SCANCODE_LANG1, OS_KEY_KANA},
        {SDL_SCANCODE_LANG2, OS_KEY_KANJI},
        {SDL_SCANCODE_RALT, OS_KEY_RIGHT_ALT},
        {SDL_SCANCODE_RCTRL, OS_KEY_RIGHT_CTRL},
    };
    const SDL_Scancode f[] = {SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3,  SDL_SCANCODE_F4,
                              SDL_SCANCODE_F5, SDL_SCANCODE_F6, SDL_SCANCODE_F7,  SDL_SCANCODE_F8,
                              SDL_SCANCODE_F9, SDL_SCANCODE_F10, SDL_SCANCODE_F11, SDL_SCANCODE_F12};
    // Relies on the OS keys F1 to F12 being consecutive: i = 11 must give F12.
    for (u32 i = 0; i < 12; ++i)
        keys.push_back({f[i], OS_KEY_F1 + i});
    // SDL numbers 0 after 9, in the main row and on the pad, so counting up from SDL_SCANCODE_0
    // would miss the other digits. Written out, the array index is the digit itself.
    const SDL_Scancode digits[] = {SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                   SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9};
    const SDL_Scancode pad[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
    for (u32 i = 0; i < 10; ++i) {
        // OS_KEY_0 and OS_KEY_PAD_0 each start a run in digit order: i = 7 pairs both 7 keys.
        keys.push_back({digits[i], OS_KEY_0 + i});
        keys.push_back({pad[i], OS_KEY_PAD_0 + i});
    }
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (u32 i = 0; i < 26; ++i) {
        // SDL looks scancodes up by key name, a C string, so the letter needs its terminating
        // zero. A name that SDL does not know gives SDL_SCANCODE_UNKNOWN, which stops the first
        // test at its ASSERT.
        char name[2] = {letters[i], 0};
        keys.push_back({SDL_GetScancodeFromName(name), OS_KEY_A + i});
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
        // Remembered so that the loop below can check all the others. A key added to the code's
        // table but not to ExpectedKeys therefore fails there.
        mapped.insert(k.scancode);
    }
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (!mapped.count(sc)) {
            EXPECT_EQ(OsInputKeyFromScancode((SDL_Scancode)sc), (u32)OS_KEY_UNKNOWN) << sc;
        }
    }
    // The first value past SDL's range must give the unknown key as well, not a read beyond the
    // table.
    EXPECT_EQ(OsInputKeyFromScancode((SDL_Scancode)SDL_NUM_SCANCODES), (u32)OS_KEY_UNKNOWN);
}

TEST(OsInputKeys, ProducesExactlyTheKeysWithRowsAndFindsThemBack) {
    // A set, because shared keys and the many unknown scancodes would produce duplicates.
    std::set<u32> produced;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        produced.insert(OsInputKeyFromScancode((SDL_Scancode)sc));
    for (u32 key = 0; key < KEYS; ++key) {
        // No rows: the unused keys; the mouse's X buttons are not keyboard keys.
        const bool hasRow = !(key >= OS_KEY_UNUSED_44 && key <= OS_KEY_UNUSED_47) &&
                            !(key >= OS_KEY_UNUSED_58 && key <= OS_KEY_UNUSED_64) &&
                            !(key >= OS_KEY_UNUSED_107 && key <= OS_KEY_MOUSE_X2);
        // Fails both ways: for a key with a row that no scancode produces, and for a key without
        // one that some scancode does.
        EXPECT_EQ(produced.count(key) == 1, hasRow) << key;
        const SDL_Scancode sc = OsInputScancodeFromKey(key);
        // The unknown key counts as having a row because unmapped scancodes produce it, but no one
        // scancode stands for it, so its reverse lookup gives SDL_SCANCODE_UNKNOWN like that of a
        // key without a row.
        if (hasRow && key != OS_KEY_UNKNOWN) {
            // Compares the key after the round trip, not the scancode, since a shared key has more
            // than one right scancode.
            EXPECT_EQ(OsInputKeyFromScancode(sc), key) << key;
        } else {
            EXPECT_EQ(sc, SDL_SCANCODE_UNKNOWN) << key;
        }
    }
    EXPECT_EQ(OsInputScancodeFromKey(KEYS), SDL_SCANCODE_UNKNOWN);
    // The pad's 7 is one key whatever Num Lock says; its Enter is not the main Enter.
    EXPECT_EQ(OsInputKeyFromScancode(SDL_SCANCODE_KP_7), (u32)OS_KEY_PAD_7);
    // Of the two Shift scancodes, the reverse lookup must pick the left one.
    EXPECT_EQ(OsInputScancodeFromKey(OS_KEY_SHIFT), SDL_SCANCODE_LSHIFT);
}
