// The character client as the platform layer uses it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Sends the character preference blob with the current character: 1 when
// sent, 0 when there is no current character.
int CharCliSendPrefs(u32 bytes, const void* data);

// Called on the game context when the character client delivers the
// character preference blob (0 bytes when there is none).
using CharCliPrefsHandler = void (*)(u32 bytes, const void* data);
void CharCliSetPrefsHandler(CharCliPrefsHandler handler);

// The player's coded name (for the own player its name override first); null
// for an id past the player table. The text engine resolves player-id
// parameters with it.
const wchar* CharCliPlayerGetName(u32 playerId);

// A character's look: eight slots packed into one word.
constexpr u32 CHAR_APPEARANCES = 8;
enum : u32 {
    CHAR_APPEARANCE_FACE = 0,
    CHAR_APPEARANCE_HAIR_COLOR = 1,
    CHAR_APPEARANCE_HAIR_STYLE = 2,
    CHAR_APPEARANCE_PROFESSION = 3,
    CHAR_APPEARANCE_RACE = 4,    // chapter - 1
    CHAR_APPEARANCE_HEIGHT = 5,  // signed, -8 to 7
    CHAR_APPEARANCE_SEX = 6,
    CHAR_APPEARANCE_SKIN_COLOR = 7,
};
// One slot's value of a packed appearance; the height comes back sign-extended.
i32 CharCliAppearanceUnpack(u32 slot, u32 appearance);
// The bits of one slot of value (-1: the slot's mask); the height is signed.
u32 CharCliAppearancePack(u32 slot, i32 value);

// The packing itself, which the client and its stand-ins share: slot s holds
// bits {shift, shift + bits - 1}, together filling the word.
constexpr u8 CHAR_APPEARANCE_SHIFT[CHAR_APPEARANCES] = {15, 10, 24, 20, 30, 1, 0, 5};
constexpr u8 CHAR_APPEARANCE_BITS[CHAR_APPEARANCES] = {5, 5, 6, 4, 2, 4, 1, 5};
constexpr u32 CharDataAppearancePack(u32 slot, i32 value) {
    if (slot >= CHAR_APPEARANCES)
        return 0;
    return ((u32)value & ((1u << CHAR_APPEARANCE_BITS[slot]) - 1)) << CHAR_APPEARANCE_SHIFT[slot];
}
constexpr i32 CharDataAppearanceUnpack(u32 slot, u32 appearance) {
    if (slot >= CHAR_APPEARANCES)
        return 0;
    const u32 value = appearance >> CHAR_APPEARANCE_SHIFT[slot] & ((1u << CHAR_APPEARANCE_BITS[slot]) - 1);
    if (slot == CHAR_APPEARANCE_HEIGHT && value >= 8)
        return (i32)value - 16;
    return (i32)value;
}
