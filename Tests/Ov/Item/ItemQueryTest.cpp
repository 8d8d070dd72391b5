// The UI's queries: cached texts against built ones, modifiers and their
// defaults, equip slots, and ids the client does not know.
#include "ItemTestFixture.h"

namespace {

using namespace item_test;

class ItemQueryTest : public ItemTest {};

// Pointers are compared, not characters: an equal address proves that the cached string itself was
// returned, which equal text would not.
TEST_F(ItemQueryTest, StandardNamesComeFromTheCacheAndOthersAreBuilt) {
    Item(7, 2, 0, 3, u"Arrow");
    const ItemClient::CItem* item = ItemFind(7);
    const wchar* text = nullptr;
    // Starts non-null so that the null check below proves the call wrote it.
    const wchar* description = u"unset";
    ItemCliGetName(7, 0xFF, 0, 0, &text, &description);
    EXPECT_EQ(text, item->nameText.c_str()) << "flags 0xFF: the cached name itself";
    EXPECT_EQ(description, nullptr);
    // 0xFD is 0xFF without bit 1, which selects the singular name. The description pointer may be
    // null.
    ItemCliGetName(7, 0xFD, 0, 0, &text, nullptr);
    EXPECT_EQ(text, item->singularName.c_str()) << "flags 0xFD: the cached singular name";
    ItemCliGetName(7, 0xFF, 5, 0, &text, nullptr);
    // Without this check a null text would pass the next comparison, since null also differs from
    // the cached address.
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, item->nameText.c_str()) << "quantity 5 builds";
    EXPECT_EQ(ItemCliGetDescription(7, 3, 0), item->nameText.c_str());
    EXPECT_NE(ItemCliGetDescription(7, 3, 5), item->nameText.c_str());
}

// The customised-for line and the closing line follow the cached
// description on request (flag bits 2 and 4), with a separator (text 2)
// between lines; the fake text engine writes "?" for a coded string's start.
TEST_F(ItemQueryTest, DescriptionsTakeTheirAddedLines) {
    // This item flag supplies the closing line, text 77462; the message dispatched below supplies
    // the customised-for line, text 2503 with the name as argument 7.
    Item(7, 2, ITEM_DATA_FLAG_LAST_LINE);
    MsgTestRecord record = Record(ITEM_MSG_CUSTOMIZED);
    record.Dword(7).Str(u"Ayla", 32);
    ASSERT_EQ(Dispatch(record), 1u);
    const auto& cached = ItemFind(7)->description;
    // The separator belongs to the expected prefix only when there is a cached description to
    // separate from, so the checks hold whether or not the item has one.
    const std::string base = cached && !cached->empty() ? fr_test::Narrow(cached->c_str()) + "?2" : "";
    const wchar* text = nullptr;
    const wchar* description = nullptr;
    ItemCliGetName(7, 0xFF, 0, 0, &text, &description);
    EXPECT_EQ(fr_test::Narrow(description), base + "?2503[7:Ayla]?2?77462");
    // 0xF5 has bits 2 and 4 set; 0xE5 keeps bit 2 and drops bit 4, so only the closing line and
    // its separator go.
    EXPECT_EQ(fr_test::Narrow(ItemCliGetInfoText(7, 0xF5, 0)), base + "?2503[7:Ayla]?2?77462");
    EXPECT_EQ(fr_test::Narrow(ItemCliGetInfoText(7, 0xE5, 0)), base + "?2503[7:Ayla]") << "bit 4 clear";
}

// Item 1 has no modifiers and shows the defaults; item 2 carries codes 590, 592 and 598. The
// element sits in the second byte of its argument, so 7 << 8 reads back as 7.
TEST_F(ItemQueryTest, ModifiersAndTheirDefaults) {
    Item(1, 2);
    Item(2, 2, 0, 1, u"Dyed", {ItemCodeMake(590, 3), ItemCodeMake(592, 7 << 8), ItemCodeMake(598, 2)});
    // Starts at 9 so that the 0 below proves the call wrote it.
    u32 components = 9;
    EXPECT_EQ(ItemCliGetDyeColor(1, &components), 14u);
    EXPECT_EQ(components, 0u);
    EXPECT_EQ(ItemCliGetDyeColor(2, &components), 3u);
    EXPECT_EQ(components, 3u);
    EXPECT_EQ(ItemCliGetElement(1), 41u);
    EXPECT_EQ(ItemCliGetElement(2), 7u);
    EXPECT_EQ(ItemCliGetBundleVariant(2), 2u);
    // 33 is one past the last book, the same row that the book text store refuses.
    EXPECT_EQ(ItemCliGetBook(1), 33u);
    EXPECT_EQ(ItemCliGetComponentTargetType(2), 46u) << "only components have a target";

    // A PvP index past the table reads as 0, and so does one without the flag.
    Item(3, 2, ITEM_DATA_FLAG_PVP, 1, u"PvP", {ItemCodeMake(630, 400)});
    Item(4, 2, 0, 1, u"PvP", {ItemCodeMake(630, 5)});
    EXPECT_EQ(ItemCliGetPvpItemIndex(3), 0u);
    EXPECT_EQ(ItemCliGetPvpItemIndex(4), 0u);
    // Falling back to a default for a known item is silent, unlike asking for an unknown id.
    EXPECT_TRUE(TakeErrors().empty());
}

// Items 8 and 9 have the same type, so their different answers come from the bag they lie in. An
// equip slot is reported only for item 7, which lies in slot 3 of the equipment bag.
TEST_F(ItemQueryTest, EquipSlotsAndEquippability) {
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_EQUIPMENT, 0, 50, 9);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 0, 60, 5);
    Bag(1, ITEM_BAG_TYPE_AUX_6, 0, 62, 5);
    Item(7, 16);
    Item(8, 2);
    Item(9, 2);
    Place(1, 7, 50, 3);
    Place(1, 8, 60, 0);
    Place(1, 9, 62, 1);
    EXPECT_EQ(ItemCliGetEquipSlot(7), 3u);
    EXPECT_EQ(ItemCliGetEquipSlot(8), ITEM_EQUIP_SLOT_NONE);
    EXPECT_TRUE(ItemCliIsEquippable(8));
    EXPECT_FALSE(ItemCliIsEquippable(9)) << "nothing in bag slot 6 is equippable";
    EXPECT_EQ(ItemCliGetBagIndex(9), 6u);
    u32 ids[8];
    u32 count = 0;
    // The carried bag comes before the equipment bag, although item 7 was placed first, and item 9
    // in the auxiliary bag is left out.
    ItemCliCollectItems(1, 8, ids, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(ids[0], 8u);
    EXPECT_EQ(ids[1], 7u);
    // The second argument caps the result: two items qualify but one is returned.
    ItemCliCollectItems(1, 1, ids, &count);
    EXPECT_EQ(count, 1u);
}

TEST_F(ItemQueryTest, CarriedItemsByCatalog) {
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 0, 60, 5);
    // Index 1 is left without a bag, so finding item 9 here shows that a gap does not end the
    // search.
    Bag(1, ITEM_BAG_TYPE_CARRIED, 2, 61, 5);
    Item(7, 2, 0, 1, u"A", {}, 40);
    Item(8, 2, 0, 1, u"B", {}, 41);
    Item(9, 2, 0, 1, u"C", {}, 40);
    Place(1, 7, 60, 3);
    Place(1, 8, 60, 1);
    Place(1, 9, 61, 0);
    EXPECT_EQ(ItemCliFindCarriedItem(40, 0), 7u);
    // The second argument is the item to continue after: 0 starts the search, 7 leads on to 9, and
    // 9 finds no more and gives 0.
    EXPECT_EQ(ItemCliFindCarriedItem(40, 7), 9u);
    EXPECT_EQ(ItemCliFindCarriedItem(40, 9), 0u);
    EXPECT_EQ(ItemCliFindCarriedItem(41, 0), 8u);
}

TEST_F(ItemQueryTest, UnknownIdsAnswerTheirDefaultWithALine) {
    EXPECT_EQ(ItemCliGetBagId(-1), 0u);
    EXPECT_TRUE(TakeErrors().empty()) << "bag slot -1 asks no inventory";
    EXPECT_EQ(ItemCliGetInventoryAgent(), 0u);
    EXPECT_EQ(ItemCliGetGold(), 0u);
    // The two calls above leave one line between them. Taking it here also keeps it out of the
    // count after the table.
    EXPECT_EQ(TakeErrors().size(), 1u);

    Item(5, 2);
    // Item 6 gets general data only, so it is known but has no details; id 77 is never created.
    General(6, 2);
    const struct {
        const char* what;
        u32 answer, expected;
    } cases[] = {
        {"data", ItemCliGetData(77) != nullptr, 0},
        {"quantity", ItemCliGetQuantity(77), 0},
        {"equip slot", ItemCliGetEquipSlot(77), ITEM_EQUIP_SLOT_NONE},
        {"profession without details", ItemCliGetProfession(6), ITEM_PROFESSION_NONE},
        {"weapon variant", ItemCliGetWeaponVariant(77), 14},
        {"use kind without details", ItemCliGetUseKind(6), 10},
        {"equipped of an unknown inventory", ItemCliGetEquipped(9, 0, nullptr), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
    }
    // The queries ran while the table was being initialised, before the loop, and left as many
    // lines as it has rows. A new row must therefore log exactly one line.
    EXPECT_EQ(TakeErrors().size(), std::size(cases));
    // Inventory 9 in the table is unknown and logs; 0 means no inventory and gives the same answer
    // silently.
    EXPECT_EQ(ItemCliGetEquipped(0, 0, nullptr), 0u);
    EXPECT_TRUE(TakeErrors().empty()) << "inventory 0 names none";
    const wchar* text = u"unset";
    ItemCliGetName(6, 0xFF, 0, 0, &text, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(ItemCliCanUpgrade(5, 77));
    EXPECT_EQ(ItemCliGetInventoryOwner(77), 0u);
}

}  // namespace
