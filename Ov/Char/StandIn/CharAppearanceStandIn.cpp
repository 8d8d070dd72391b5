// The packing of a character's look until the character client is built: it
// is plain arithmetic, so the stand-in (and the fake) give the real answer.
#include "Ov/Char/Char.h"

#include "Base/Os/OsErr.h"

u32 CharCliAppearancePack(u32 slot, i32 value) {
    ASSERTMSG(slot < CHAR_APPEARANCES, "slot < CHAR_APPEARANCES");
    return CharDataAppearancePack(slot, value);
}

i32 CharCliAppearanceUnpack(u32 slot, u32 appearance) {
    ASSERTMSG(slot < CHAR_APPEARANCES, "slot < CHAR_APPEARANCES");
    return CharDataAppearanceUnpack(slot, appearance);
}
