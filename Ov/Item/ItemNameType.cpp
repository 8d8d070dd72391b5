// The item type table: per type its equip slot, its text and two flag words,
// and the queries over it that the item client makes.
#include "ItemName.h"

namespace {

// One row per item type, found by using the type number as the index. A type without an equip slot
// or a text holds the matching NONE constant; flagsB is a bit set that the two fit queries test
// one bit at a time.
struct TypeRow {
    u32 slot;
    u32 text;
    u32 flagsA;
    u32 flagsB;  // which upgrade components fit
};

struct TypeTable {
    TypeRow rows[ITEM_TYPES];
    // A zeroed row would claim equip slot 0, so the loop first gives each row the NONE values, and
    // the known types are then written over them. Types 3, 14 and 23 are not written and keep
    // those defaults.
    constexpr TypeTable() : rows() {
        for (TypeRow& row : rows)
            row = {ITEM_NAME_EQUIP_SLOT_NONE, ITEM_NAME_TEXT_NONE, 0, 0};
        constexpr u32 NO_TEXT = ITEM_NAME_TEXT_NONE;
        constexpr u32 NO_SLOT = ITEM_NAME_EQUIP_SLOT_NONE;
        rows[0] = {2, 37284, 2, 0};
        rows[1] = {0, NO_TEXT, 0, 1024};
        rows[2] = {0, 37285, 0x2000000, 489};
        rows[4] = {5, 37287, 2, 386};
        rows[5] = {0, 37288, 0x2200000, 489};
        rows[6] = {0, NO_TEXT, 0x800, 1024};
        rows[7] = {2, 37289, 2, 386};
        rows[8] = {NO_SLOT, 37290, 0x1000000, 0};
        rows[9] = {NO_SLOT, 37291, 0x1080000, 0};
        rows[10] = {NO_SLOT, 37292, 0x1080000, 0};
        rows[11] = {NO_SLOT, 37293, 0x80000, 0};
        rows[12] = {1, 37294, 0, 849};
        rows[13] = {6, 37295, 2, 386};
        rows[15] = {0, 37297, 0x2200000, 489};
        rows[16] = {4, 37308, 2, 386};
        rows[17] = {NO_SLOT, 37309, 0, 0};
        rows[18] = {NO_SLOT, 37310, 0x1080000, 0};
        rows[19] = {3, 37311, 2, 386};
        rows[20] = {NO_SLOT, 37312, 0x80000, 0};
        rows[21] = {NO_SLOT, 37313, 0, 0};
        rows[22] = {0, 37314, 0x2000000, 869};
        rows[24] = {1, 37316, 0, 849};
        rows[25] = {2, NO_TEXT, 0, 1024};
        rows[26] = {0, 37317, 0x2200000, 485};
        rows[27] = {0, 37318, 0x2000000, 489};
        rows[28] = {0, 37319, 0, 1024};
        rows[29] = {NO_SLOT, 37320, 0x1000000, 0};
        rows[30] = {NO_SLOT, 37322, 0x80000, 0};
        rows[31] = {NO_SLOT, 37379, 0x1080000, 0};
        rows[32] = {0, 37380, 0x2200000, 489};
        rows[33] = {NO_SLOT, NO_TEXT, 0x1000000, 0};
        rows[34] = {NO_SLOT, 37381, 0x1000000, 0};
        rows[35] = {0, 37382, 0x2200000, 489};
        rows[36] = {0, 37383, 0x2000000, 489};
        rows[37] = {NO_SLOT, 37395, 0, 1024};
        rows[38] = {NO_SLOT, 37384, 0, 1024};
        rows[39] = {NO_SLOT, 37403, 0, 1024};
        rows[40] = {NO_SLOT, 37397, 0, 1024};
        rows[41] = {NO_SLOT, 56061, 0, 1024};
        rows[42] = {0, 57908, 0, 1024};
        rows[43] = {NO_SLOT, 69414, 0x1000000, 0};
        rows[44] = {7, 89031, 2, 2};
        rows[45] = {8, 89032, 2, 2};
    }
};

// Built at compile time, so a row written at an index outside ITEM_TYPES stops the build instead
// of overrunning the array.
constexpr TypeTable s_types;

// The one bounds check for the table: the queries below turn its null into their own "none" value.
const TypeRow* Row(u32 type) {
    return type < ITEM_TYPES ? &s_types.rows[type] : nullptr;
}

u32 FitBits(u32 type) {
    const TypeRow* row = Row(type);
    return row ? row->flagsB : 0;
}

enum : u32 {
    COMPONENT_PREFIX = 0x10000,
    COMPONENT_SUFFIX = 0x100000,
    COMPONENT_INSCRIPTION = 0x4000000,
};

}  // namespace

u32 ItemNameGetEquipSlot(u32 type) {
    const TypeRow* row = Row(type);
    return row ? row->slot : ITEM_NAME_EQUIP_SLOT_NONE;
}

// The NONE test must come before the shift, since NONE is a marker and not a bit position. Type 4
// has slot 5 and gives 0x20.
u32 ItemNameGetEquipMask(u32 type) {
    const u32 slot = ItemNameGetEquipSlot(type);
    return slot == ITEM_NAME_EQUIP_SLOT_NONE ? 0 : 1u << slot;
}

u32 ItemNameGetTypeText(u32 type) {
    const TypeRow* row = Row(type);
    return row ? row->text : ITEM_NAME_TEXT_NONE;
}

// A component whose class equals the type fits before the table is read, so this holds even for a
// type outside it. Otherwise the class picks one bit of flagsB: class 37 tests bit 5, which is set
// in 489 (type 2) but not in 386 (type 4).
u32 ItemNameComponentFits(u32 componentClass, u32 type) {
    if (componentClass == type)
        return 1;
    u32 bit;
    switch (componentClass) {
    case 0: bit = 1; break;
    case 37: bit = 5; break;
    case 38: bit = 3; break;
    case 39: bit = 4; break;
    case 40: bit = 0; break;
    case 41: bit = 2; break;
    default: return 0;
    }
    return (FitBits(type) >> bit) & 1;
}

// Exactly one kind bit must be set in componentFlags; the fit bits are 6 for an inscription, 7 for
// a prefix and 8 for a suffix. Type 12 has 849, which is 512 + 256 + 64 + 16 + 1, so it can take a
// suffix or an inscription but no prefix.
u32 ItemNameComponentFlagsFit(u32 componentFlags, u32 baseType, u32 baseFlags, u32 strict) {
    const u32 kinds = componentFlags & (COMPONENT_PREFIX | COMPONENT_SUFFIX | COMPONENT_INSCRIPTION);
    const u32 fits = FitBits(baseType);
    switch (kinds) {
    case COMPONENT_INSCRIPTION:
        if (!(baseFlags & 0x8000000))
            return 0;
        return (fits >> 6) & 1;
    case COMPONENT_PREFIX:
        // The strict test refuses when 0x40 and 0x2 are set and 0x400 is clear: base flags 0x42
        // are refused, 0x442 pass.
        if ((baseFlags & 0x4000) || (strict && (baseFlags & 0x442) == 0x42))
            return 0;
        return (fits >> 7) & 1;
    case COMPONENT_SUFFIX:
        // Under strict, a type with fit bit 0x200 (12, 22 and 24) needs 0x400 in its base flags;
        // other types skip that test.
        if ((baseFlags & 0x8000) || (strict && (fits & 0x200) && !(baseFlags & 0x400)))
            return 0;
        return (fits >> 8) & 1;
    default:
        return 0;  // none, or more than one kind
    }
}
