// The attribute table: each attribute's profession and whether it is that
// profession's primary attribute.
#include <algorithm>
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

// Keeps one row per attribute, indexed by attribute id, and a second list of the same ids grouped
// by profession. The simple getters read a row through a bounds-checked accessor. The enumeration
// walks the grouped list with a cursor the caller keeps, finding the start of a group by binary
// search, which is why the list's order is checked at compile time.
struct Attrib {
    u32 profession;
    u32 id;
    u32 nameText;
    u32 descriptionText;
    u32 primary;
};

constexpr u32 NONE = CHAR_PROFESSION_NONE;

// Name and description texts: ids 99201 + 2 x id and the one after it, a
// range of their own (the formats and chapter names lie below 2200).
constexpr u32 ATTRIB_TEXT_BASE = 99201;
// Id 17 gets name text 99235 and description text 99236.
constexpr Attrib Row(u32 profession, u32 id, u32 primary = 0) {
    return {profession, id, ATTRIB_TEXT_BASE + 2 * id, ATTRIB_TEXT_BASE + 1 + 2 * id, primary};
}

// Row i must carry id i, because lookups use the position and never compare the id.
constexpr Attrib s_attrib[] = {
    Row(5, 0, 1), Row(5, 1),     Row(5, 2),     Row(5, 3),     Row(4, 4),     Row(4, 5),     Row(4, 6, 1),
    Row(4, 7),    Row(6, 8),     Row(6, 9),     Row(6, 10),    Row(6, 11),    Row(6, 12, 1), Row(3, 13),
    Row(3, 14),   Row(3, 15),    Row(3, 16, 1), Row(1, 17, 1), Row(1, 18),    Row(1, 19),    Row(1, 20),
    Row(1, 21),   Row(2, 22),    Row(2, 23, 1), Row(2, 24),    Row(2, 25),    Row(NONE, 26), Row(NONE, 27),
    Row(NONE, 28), Row(7, 29),   Row(7, 30),    Row(7, 31),    Row(8, 32),    Row(8, 33),    Row(8, 34),
    Row(7, 35, 1), Row(8, 36, 1), Row(9, 37),   Row(9, 38),    Row(9, 39),    Row(9, 40, 1), Row(10, 41),
    Row(10, 42),  Row(10, 43),   Row(10, 44, 1), Row(NONE, 45), Row(NONE, 46), Row(NONE, 47), Row(NONE, 48),
    Row(NONE, 49), Row(NONE, 50),
};
static_assert(std::size(s_attrib) == CHAR_ATTRIBS);

// The attributes sorted by profession, in the order the game has always
// listed them within one.
constexpr u8 s_attribByProfession[] = {
    20, 21, 17, 19, 18,  // 1
    25, 22, 23, 24,      // 2
    16, 15, 13, 14,      // 3
    6,  7,  5,  4,       // 4
    0,  3,  1,  2,       // 5
    11, 8,  10, 9,  12,  // 6
    31, 35, 29, 30,      // 7
    36, 32, 34, 33,      // 8
    37, 39, 40, 38,      // 9
    44, 41, 43, 42,      // 10
    27, 26, 28, 45, 46, 47, 48, 49, 50,
};
static_assert(std::size(s_attribByProfession) == CHAR_ATTRIBS);

// Compares neighbours by profession only, so the order within a profession is free to differ from
// the id order.
constexpr bool SortedByProfession() {
    for (u32 i = 1; i < CHAR_ATTRIBS; ++i) {
        if (s_attrib[s_attribByProfession[i - 1]].profession > s_attrib[s_attribByProfession[i]].profession)
            return false;
    }
    return true;
}
static_assert(SortedByProfession());

const Attrib& Get(u32 index) {
    // CHAR_ATTRIB_NONE equals the row count and so fails this check; callers have to sort it out
    // first.
    ASSERTMSG(index < std::size(s_attrib), "index < arrsize(s_attrib)");
    return s_attrib[index];
}

}  // namespace

u32 ConstAttribGetProfession(u32 attrib) {
    return Get(attrib).profession;
}

u32 ConstAttribGetName(u32 attrib) {
    return Get(attrib).nameText;
}

u32 ConstAttribGetDescription(u32 attrib) {
    return Get(attrib).descriptionText;
}

u32 ConstAttribIsPrimary(u32 attrib) {
    return Get(attrib).primary;
}

u32 ConstAttribEnumByProfession(u32 profession, u32* cursor) {
    u32 at = *cursor;
    // Cursor 0 means start. It can't be mistaken for a later position, since a found attribute
    // always leaves at least 1 behind.
    if (at == 0) {
        const u8* first = std::lower_bound(std::begin(s_attribByProfession), std::end(s_attribByProfession), profession,
                                           [](u8 attrib, u32 value) { return s_attrib[attrib].profession < value; });
        at = (u32)(first - std::begin(s_attribByProfession));
    }
    // The bound is tested first because the search gives 51 for a profession above 11. For
    // profession 2 the calls return 25, 22, 23 and 24, then position 9 belongs to profession 3 and
    // ends the walk. The cursor stays put at the end, so further calls give CHAR_ATTRIB_NONE
    // again.
    if (at >= CHAR_ATTRIBS || s_attrib[s_attribByProfession[at]].profession != profession)
        return CHAR_ATTRIB_NONE;
    *cursor = at + 1;
    return s_attribByProfession[at];
}
