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

// A character's look: one packed u32 of eight slots.
enum : u32 {
    CHAR_APPEARANCE_FACE = 0,
    CHAR_APPEARANCE_HAIR_COLOR = 1,
    CHAR_APPEARANCE_HAIR_STYLE = 2,
    CHAR_APPEARANCE_PROFESSION = 3,
    CHAR_APPEARANCE_RACE = 4,    // 0 to 2: the chapter less 1
    CHAR_APPEARANCE_HEIGHT = 5,  // signed, -8 to 7
    CHAR_APPEARANCE_SEX = 6,
    CHAR_APPEARANCE_SKIN_COLOR = 7,
    CHAR_APPEARANCES = 8,
};
// The bits of one slot of value (-1: the slot's mask); slot 5 is signed.
u32 CharCliAppearancePack(u32 slot, i32 value);
// One slot of a packed appearance (the height sign-extended).
i32 CharCliAppearanceUnpack(u32 slot, u32 packed);
