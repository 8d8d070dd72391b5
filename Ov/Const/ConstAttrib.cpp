// The attribute table: each attribute's profession and whether it is that
// profession's primary attribute.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

struct Attrib {
    u32 profession;
    u32 id;
    u32 nameText;
    u32 descriptionText;
    u32 primary;
};

constexpr u32 NONE = CHAR_PROFESSION_NONE;

// Name and description texts are the game's: ids 2067 + 2 x id and the one
// after it.
constexpr Attrib Row(u32 profession, u32 id, u32 primary = 0) {
    return {profession, id, 2067 + 2 * id, 2068 + 2 * id, primary};
}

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

const Attrib& Get(u32 index) {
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
