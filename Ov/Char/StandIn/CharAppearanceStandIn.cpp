// The packing of a character's look until the character client is built: the
// race sits in bits 20 to 23, where the mission client's summaries read it.
#include "Ov/Char/Char.h"

#include "Base/Os/OsErr.h"

namespace {

struct Field {
    u32 shift;
    u32 bits;
};
constexpr Field FIELDS[CHAR_APPEARANCES] = {{0, 5}, {5, 5}, {10, 6}, {16, 4}, {20, 4}, {24, 4}, {28, 1}, {29, 3}};

}  // namespace

u32 CharCliAppearancePack(u32 slot, i32 value) {
    ASSERT(slot < CHAR_APPEARANCES);
    const u32 mask = (1u << FIELDS[slot].bits) - 1;
    return ((u32)value & mask) << FIELDS[slot].shift;
}

i32 CharCliAppearanceUnpack(u32 slot, u32 packed) {
    ASSERT(slot < CHAR_APPEARANCES);
    const u32 bits = FIELDS[slot].bits;
    const u32 value = packed >> FIELDS[slot].shift & ((1u << bits) - 1);
    if (slot == CHAR_APPEARANCE_HEIGHT && value >> (bits - 1))
        return (i32)value - (i32)(1u << bits);
    return (i32)value;
}
