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
