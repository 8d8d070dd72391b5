// The character client as the platform layer uses it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Sends the character preference blob with the current character: 1 when
// sent, 0 when there is no current character.
int CharCliSendPrefs(u32 bytes, const void* data);
