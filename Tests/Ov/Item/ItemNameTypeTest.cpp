// The gold formatter and the item type table's queries.
#include "ItemNameFixture.h"

namespace item_name_test {
namespace {

// Text 2498 takes the plain amount, 2499 whole thousands only, and 2500 or 2501 both parts: 1500
// splits into 1 and 500. The long form matters only when both parts are present. 0xFFFFFFFF is
// 4294967295, so its row also shows that the split is unsigned.
TEST(ItemNameGold, ThousandsAndRestPickTheirText) {
    const struct {
        u32 amount, longForm;
        const char* text;
    } cases[] = {
        {1500, 1, "#2500[1:1][2:500]"}, {2000, 1, "#2499[1:2]"},  {999, 1, "#2498[1:999]"},
        {1500, 0, "#2501[1:1][2:500]"}, {0, 1, "#2498[1:0]"},     {1000, 0, "#2499[1:1]"},
        {0xFFFFFFFF, 1, "#2500[1:4294967][2:295]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Show(ItemNameFormatGold(c.amount, c.longForm)), c.text);
    }
    TextReleaseBuffers();
}

// Where there is a slot the mask is 1 << slot, as 7 gives 0x80; slot 9 stands for none and pairs
// with mask 0. Text and slot are independent: type 1 has a slot but no text, type 29 a text but no
// slot.
TEST(ItemNameType, SlotsMasksAndTextsWithTypesOutOfRange) {
    const struct {
        u32 type, slot, mask, text;
    } cases[] = {
        {0, 2, 0x4, 37284},  {1, 0, 0x1, ITEM_NAME_TEXT_NONE}, {3, 9, 0, ITEM_NAME_TEXT_NONE}, {12, 1, 0x2, 37294},
        {29, 9, 0, 37320},   {44, 7, 0x80, 89031},              {45, 8, 0x100, 89032},          {46, 9, 0, ITEM_NAME_TEXT_NONE},
        {0xFFFFFFFF, 9, 0, ITEM_NAME_TEXT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ItemNameGetEquipSlot(c.type), c.slot);
        EXPECT_EQ(ItemNameGetEquipMask(c.type), c.mask);
        EXPECT_EQ(ItemNameGetTypeText(c.type), c.text);
    }
}

// Class 99 and type 46 are the unknown ends and fit nothing.
TEST(ItemNameType, ComponentsFitByClassAndByFlags) {
    const struct {
        u32 componentClass, type, fits;
    } classes[] = {
        {2, 2, 1},  {0, 0, 1},  {0, 4, 1},  {0, 2, 0},   {40, 2, 1},  {37, 12, 0},
        {37, 2, 1}, {41, 22, 1}, {38, 22, 0}, {39, 12, 1}, {99, 2, 0},  {40, 46, 0},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(testing::Message() << c.componentClass << " on " << c.type);
        EXPECT_EQ(ItemNameComponentFits(c.componentClass, c.type), c.fits);
    }
    // Strict changes the answer only for some bases: 0x42 refuses 0x10000 when strict, and adding
    // 0x400 lets it fit again. Flags 0x4000 and 0x8000 refuse even without strict. A component
    // with both slot flags, or neither, fits nowhere.
    const struct {
        u32 componentFlags, baseType, baseFlags, strict, fits;
    } flags[] = {
        {0x4000000, 2, 0x8000000, 0, 1},  // an inscription needs the base's mark
        {0x4000000, 2, 0, 0, 0},
        {0x4000000, 4, 0x8000000, 0, 0},
        {0x10000, 2, 0, 1, 1},
        {0x10000, 2, 0x4000, 0, 0},
        {0x10000, 2, 0x42, 1, 0},
        {0x10000, 2, 0x42, 0, 1},
        {0x10000, 2, 0x442, 1, 1},
        {0x100000, 12, 0, 1, 0},  // a shield's suffix slot, strictly
        {0x100000, 12, 0x400, 1, 1},
        {0x100000, 12, 0, 0, 1},
        {0x100000, 12, 0x8000, 0, 0},
        {0x10000 | 0x100000, 2, 0, 0, 0},
        {0, 2, 0, 0, 0},
        {0x10000, 46, 0, 0, 0},
    };
    for (const auto& c : flags) {
        // std::hex stays in force for the rest of the message, so base type 12 is printed as c.
        SCOPED_TRACE(testing::Message() << std::hex << c.componentFlags << " on " << c.baseType << " " << c.baseFlags);
        EXPECT_EQ(ItemNameComponentFlagsFit(c.componentFlags, c.baseType, c.baseFlags, c.strict), c.fits);
    }
}

}  // namespace
}  // namespace item_name_test
