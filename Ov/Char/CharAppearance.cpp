// The packing of a character's look: plain arithmetic, which the fake shares.
#include "Ov/Char/Char.h"

// Every bit of the word belongs to exactly one slot, and row s is slot s.
static constexpr bool AppearanceSlotsFillWord() {
    u32 used = 0;
    for (u32 slot = 0; slot < arrsize(s_appearanceSlot); ++slot) {
        const CharAppearanceSlot& data = s_appearanceSlot[slot];
        const u32 bits = (u32)(((u64)1 << data.bits) - 1) << data.shift;
        if (data.slot != slot || data.shift + data.bits > 32 || (used & bits))
            return false;
        used |= bits;
    }
    return used == 0xFFFFFFFFu;
}
static_assert(AppearanceSlotsFillWord());

u32 CharCliAppearancePack(u32 slot, i32 value) {
    return CharDataAppearancePack(slot, value);
}

i32 CharCliAppearanceUnpack(u32 slot, u32 appearance) {
    return CharDataAppearanceUnpack(slot, appearance);
}
