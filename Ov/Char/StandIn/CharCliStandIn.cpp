// Stand-in until the character client is built: there is never a current
// character.
#include "Ov/Char/Char.h"

#include "Base/Os/OsErr.h"

int CharCliSendPrefs(u32 bytes, const void* data) {
    ASSERT(data || !bytes);
    return 0;
}

// With no character the blob never comes.
void CharCliSetPrefsHandler(CharCliPrefsHandler) {}

// With no player table every id is past it.
const wchar* CharCliPlayerGetName(u32) {
    return nullptr;
}
