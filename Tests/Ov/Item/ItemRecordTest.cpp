// Item records from their messages: the table's growth, general data over
// an item already known, details, replacing, and the refresh an item that
// existed gets.
#include "ItemTestFixture.h"

namespace {

using namespace item_test;

class ItemRecordTest : public ItemTest {};

TEST_F(ItemRecordTest, TheTableGrowsToTheIdAndStopsAtTheLimit) {
    // The table is indexed by item id and grows to id + 1 entries, so id 99 makes it 100 long and
    // id 5000 makes it 5001. The ids skipped on the way, 100 to 4999, get null pointers.
    General(99, 2);
    ASSERT_EQ(ItemCliGetContext()->itemArray.size(), 100u);
    General(5000, 2);
    const auto& table = ItemCliGetContext()->itemArray;
    ASSERT_EQ(table.size(), 5001u);
    for (u32 id = 100; id < 5000; ++id)
        ASSERT_EQ(table[id], nullptr) << id;
    EXPECT_TRUE(ItemCliValidate(5000));

    // 65535 is the highest id taken, at 65536 entries. The two messages for higher ids leave the
    // size alone and log one line each. Their handlers still return 1, so a refusal shows only in
    // the log.
    General(65535, 2);
    EXPECT_TRUE(ItemCliValidate(65535));
    General(65536, 2);
    Item(70000, 2);
    EXPECT_EQ(ItemCliGetContext()->itemArray.size(), 65536u);
    EXPECT_EQ(TakeErrors().size(), 2u);
}

TEST_F(ItemRecordTest, GeneralDataOverAnItemInABagKeepsItsPlaceAndDropsItsDetails) {
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 0, 60, 10);
    Item(7, 2, 0, 5, u"Sword", {ItemCodeMake(590, 3)});
    Place(1, 7, 60, 4);
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {1, 0, 7, 0});
    Msg(ITEM_MSG_PRICE, {7, 250});
    TakeUi();
    FakeCalls().clear();

    // Type 5, formula field 8 and multiplier 2 replace the old record. The kind code reads back as
    // the field less one: 8 gives 7 here, and 4 gives 3 in the decoder test.
    General(7, 5, 0, 100, 8, 2);
    EXPECT_EQ(TakeUi(), (Lines{"106 {7}"}));
    EXPECT_EQ(FakeCalls(), (Lines{"CompositeRefreshItem 7"}));
    const ItemClient::CItem* item = ItemFind(7);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ItemCliGetBagIndex(7), 0u);
    EXPECT_EQ(ItemCliGetSlot(7), 4u);
    EXPECT_EQ(ItemCliGetEquipSetMask(7), 1u);
    EXPECT_EQ(item->price, 250u);
    // The details go as a whole: the code words are emptied and the quantity falls from 5 to 1,
    // while slot, set and price, which came by other messages, stay.
    EXPECT_FALSE(item->IsDetailHigh());
    EXPECT_TRUE(item->code.empty());
    EXPECT_EQ(ItemCliGetQuantity(7), 1u);
    EXPECT_EQ(ItemCliGetData(7)->type, 5);
    EXPECT_EQ(ItemCliGetKindCode(7), 7u);
    EXPECT_EQ(ItemCliGetFormulaMultiplier(7), 2u);
    // Details are missing now: the queries that need them answer their default.
    u32 components = 9;
    EXPECT_EQ(ItemCliGetDyeColor(7, &components), 14u);
    EXPECT_EQ(TakeErrors().size(), 1u);

    // The top bit of the wire's file id is not part of the stored id: 0x80000064 is kept as 0x64,
    // which is 100.
    General(8, 2, 0, 0x80000064);
    EXPECT_EQ(TakeUi(), Lines{}) << "a new item is not refreshed";
    EXPECT_EQ(ItemCliGetData(8)->fileId, 100u);
    EXPECT_EQ(ItemCliGetKindCode(8), 1498u);
    EXPECT_EQ(ItemCliGetFormulaMultiplier(8), 0u);
}

TEST_F(ItemRecordTest, FullDataMakesAnItemWithItsDetailsWithoutAWord) {
    Item(9, 2, 0, 3, u"Arrows", {ItemCodeMake(587, 5 << 8), ItemCodeMake(606, 2 << 8)}, 44);
    EXPECT_EQ(TakeUi(), Lines{});
    const ItemClient::CItem* item = ItemFind(9);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsDetailHigh());
    // Two words were sent; the client appends the terminator itself, hence three.
    EXPECT_EQ(item->code.size(), 3u);
    EXPECT_EQ(item->code.back(), ITEM_CODE_TERMINATOR);
    EXPECT_EQ(item->baseName, Coded(u"Arrows"));
    EXPECT_EQ(ItemCliGetQuantity(9), 3u);
    EXPECT_EQ(ItemCliGetWeaponVariant(9), 5u);
    EXPECT_EQ(ItemCliGetUseKind(9), 2u);
    u32 catalog = 0;
    EXPECT_EQ(ItemCliGetCatalogId(9, &catalog), 1u);
    EXPECT_EQ(catalog, 44u);
    EXPECT_EQ(ItemCliGetAltCatalogId(9, &catalog), 0u);

    // Again for the known item: refreshed once.
    Item(9, 2, 0, 4, u"Arrows");
    EXPECT_EQ(TakeUi(), (Lines{"106 {9}"}));
    Msg(ITEM_MSG_QUANTITY, {9, 0x10007});
    EXPECT_EQ(TakeUi(), (Lines{"106 {9}"}));
    EXPECT_EQ(ItemCliGetQuantity(9), 7u) << "16 bits kept";
}

// The decoder's record layout as the handlers read it: strings at their full
// width, a repeat group's words packed after its count.
TEST_F(ItemRecordTest, MessagesThroughTheChannelDecoder) {
    Wire wire;
    // The fields have their wire widths here, unlike the whole words Dispatch is given: item id,
    // file id, type, dye variant, dye colour, formula field, multiplier, flags and unit value.
    wire.U16(ITEM_MSG_FULL).U32(9).U32(0x80000123).U8(2).U8(1).U16(57400).U16(4).U8(3).U32(0x40).U32(25);
    wire.U32(77).U32(6).Str(Coded(u"Arrows").c_str()).U8(2).U32(ItemCodeMake(590, 3)).U32(ItemCodeMake(592, 7 << 8));
    wire.U16(ITEM_MSG_EQUIP_SPEC).U16(1).U8(2);
    // The entries differ in slot, index and unlock id, so a decoder that loses its place after the
    // first is caught by the checks on entries[1], which expect 1, 11 and 21.
    for (u32 entry = 0; entry < 2; ++entry)
        wire.U8(entry).U16(10 + entry).U8(1).U16(20 + entry).U16(0).U16(0).U16(3);
    Inventory(1);
    ItemCliRequestEquipSpec(1);
    Feed(wire);
    const ItemClient::CItem* item = ItemFind(9);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data.fileId, 0x123u);
    EXPECT_EQ(item->data.dyeVariant, 1);
    EXPECT_EQ(item->data.dyeColor, 57400);
    EXPECT_EQ(ItemCliGetKindCode(9), 3u);
    EXPECT_EQ(ItemCliGetFormulaMultiplier(9), 3u);
    EXPECT_EQ(item->data.unitValue, 25u);
    EXPECT_EQ(item->baseName, Coded(u"Arrows"));
    EXPECT_EQ(ItemCliGetQuantity(9), 6u);
    u32 catalog = 0;
    EXPECT_EQ(ItemCliGetAltCatalogId(9, &catalog), 1u);
    EXPECT_EQ(catalog, 77u);
    u32 components = 0;
    EXPECT_EQ(ItemCliGetDyeColor(9, &components), 3u);
    EXPECT_EQ(ItemCliGetElement(9), 7u);
    ItemEquipSpecRecord spec;
    ASSERT_EQ(ItemCliGetEquipSpec(1, &spec), 1u);
    EXPECT_EQ(spec.count, 2u);
    EXPECT_EQ(spec.entries[1].equipSlot, 1u);
    EXPECT_EQ(spec.entries[1].pvpItemIndex, 11u);
    EXPECT_EQ(spec.entries[1].unlockIds[0], 21u);
    EXPECT_EQ(spec.entries[1].color, 3u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ItemRecordTest, MalformedGeneralDataAndDetailsAreDropped) {
    Item(9, 2, 0, 3, u"Arrows");
    TakeUi();
    // File id 0 is refused, and item 9 keeps type 2. In the full message below, 0x80000000 counts
    // as 0 too once its top bit is dropped, and its name and quantity are discarded with it.
    General(9, 4, 0, 0);
    EXPECT_EQ(TakeErrors(), (Lines{"FileId=0, type=4"}));
    Item(9, 5, 0, 1, u"Bolts", {}, 0, 0x80000000);
    EXPECT_EQ(TakeErrors(), (Lines{"FileId=0, item name=9. type=5"}));
    EXPECT_EQ(ItemCliGetData(9)->type, 2);

    // Details whose words end in the terminator.
    MsgTestRecord record = Record(ITEM_MSG_DETAILS);
    // The client appends its own terminator, so one arriving among the words is malformed. The
    // whole message is dropped, not just that word: the name stays Arrows and the quantity 3, not
    // 6.
    record.Dword(9).Dword(0).Dword(6).Str(Coded(u"Bolts").c_str(), 64).Dword(2).Dword(ItemCodeMake(590, 1)).Dword(ITEM_CODE_TERMINATOR);
    EXPECT_EQ(Dispatch(record), 1u);
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(ItemFind(9)->baseName, Coded(u"Arrows"));
    EXPECT_EQ(ItemCliGetQuantity(9), 3u);
    // Details for an item the client does not know.
    MsgTestRecord unknown = Record(ITEM_MSG_DETAILS);
    unknown.Dword(12).Dword(0).Dword(6).Str(Coded(u"Bolts").c_str(), 64).Dword(0);
    EXPECT_EQ(Dispatch(unknown), 1u);
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_FALSE(ItemCliValidate(12));
    EXPECT_EQ(TakeUi(), Lines{});
}

TEST_F(ItemRecordTest, ReplacingAnItem) {
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 0, 60, 10);
    Item(7, 2);
    Item(8, 2);
    Place(1, 7, 60, 2);
    TakeUi();
    // The cases share one client and must run in this order, since the last deletes item 7, which
    // the first needs. An old item of 0 removes nothing; a new item of 0 takes the old one out of
    // its bag before it is dropped.
    const struct {
        u32 newItem, oldItem;
        Lines ui;
        bool sevenRemains;
    } cases[] = {
        {7, 7, {"FB {7}"}, true},
        {8, 0, {"F8 {8}"}, true},
        {0, 7, {"F1 {1, 7, 0, 2}", "F9 {7}"}, false},
    };
    for (const auto& c : cases) {
        Msg(ITEM_MSG_REPLACE, {c.newItem, c.oldItem});
        EXPECT_EQ(TakeUi(), c.ui) << c.newItem << " for " << c.oldItem;
        EXPECT_EQ(ItemCliValidate(7), c.sevenRemains);
    }
    EXPECT_EQ(ItemCliGetBagItemCount(0), 0u);

    // The replacing general data empties the slot before the new record.
    Place(1, 8, 60, 5);
    TakeUi();
    // Plain general data keeps an item's place, but this message takes item 8 out of slot 5. The
    // item stays known with its new type, no 106 refresh follows, and its bag index reads
    // ITEM_BAG_SLOTS, the answer for an item in no bag.
    General(8, 3, 0, 100, 0, 0, ITEM_MSG_GENERAL_REPLACE);
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 8, 0, 5}"}));
    EXPECT_FALSE(ItemCliIsInInventory(8));
    EXPECT_EQ(ItemCliGetBagIndex(8), ITEM_BAG_SLOTS);
    EXPECT_EQ(ItemCliGetData(8)->type, 3);
}

TEST_F(ItemRecordTest, AReplacedBagItemLeavesNoBagPointingAtIt) {
    Inventory(1);
    Item(30, ITEM_TYPE_BAG);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 1, 61, 4, 30);
    EXPECT_EQ(ItemCliGetBagItem(1), 30u);
    // Deleting item 30 must clear the bag's link to it as well, or the bag would be left pointing
    // at an item that is gone.
    Msg(ITEM_MSG_REPLACE, {0, 30});
    EXPECT_FALSE(ItemCliValidate(30));
    EXPECT_EQ(ItemCliGetBagItem(1), 0u);

    // A bag whose item was unequipped forgets it: the item may go, and the
    // bag's id come again.
    Bag(1, ITEM_BAG_TYPE_CARRIED, 0, 60, 10);
    Item(31, ITEM_TYPE_BAG);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 2, 62, 4, 31);
    Msg(ITEM_MSG_BAG_UNEQUIP, {1, 31, 60, 0});
    EXPECT_EQ(ItemCliGetBagId(2), 0u);
    // The bag's record outlives the unequip: index 2 is empty, yet id 62 is still found, now
    // without its item.
    EXPECT_EQ(ItemBagFind(62)->container, nullptr);
    Msg(ITEM_MSG_REPLACE, {0, 31});
    Bag(1, ITEM_BAG_TYPE_CARRIED, 2, 62, 4);
    EXPECT_EQ(ItemCliGetBagId(2), 62u);
    EXPECT_EQ(ItemCliGetBagItemCount(0), 0u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ItemRecordTest, ADestroyedInventoryFreesTheItemsOfItsSets) {
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 0, 60, 10);
    Item(7, 2);
    Place(1, 7, 60, 0);
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {1, 1, 7, 0});
    Msg(ITEM_MSG_INVENTORY_DESTROY, {1});
    EXPECT_EQ(ItemCliGetEquipSetMask(7), 0u);
    // In the next inventory it belongs to no set, and leaving storage's way
    // touches none.
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_CARRIED, 0, 60, 10);
    Bag(1, ITEM_BAG_TYPE_STORAGE, 8, 70, 10);
    Item(8, 2);
    Place(1, 8, 60, 1);
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {1, 1, 8, 0});
    Place(1, 7, 60, 0);
    TakeUi();
    // Item 7 goes from bag index 0 to the storage bag at index 8. A mask left from the first
    // inventory would still name set 1, which now holds item 8, so no set message may appear and 8
    // must stay in the pair.
    Msg(ITEM_MSG_MOVE, {1, 7, 70, 0});
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 7, 0, 0}", "EE {1, 7, 8, 0}"}));
    u32 pair[2];
    ItemCliGetEquipSetItems(1, pair);
    EXPECT_EQ(pair[0], 8u);
}

TEST_F(ItemRecordTest, PricesAndCustomisationRefreshTheItem) {
    Item(7, 2);
    TakeUi();
    // Set by hand, since no message here links the item to an agent. With it, each of the three
    // messages makes two refresh calls, the agent's before the composite's.
    ItemFind(7)->agentId = 55;
    FakeCalls().clear();
    Msg(ITEM_MSG_PRICE, {7, 100});
    MsgTestRecord record = Record(ITEM_MSG_CUSTOMIZED);
    record.Dword(7).Str(u"Ayla", 32);
    EXPECT_EQ(Dispatch(record), 1u);
    Msg(ITEM_MSG_PRICE_CLEAR, {7});
    EXPECT_EQ(TakeUi(), (Lines{"106 {7}", "106 {7}", "106 {7}"}));
    EXPECT_EQ(FakeCalls(), (Lines{"AvItemRefresh 55", "CompositeRefreshItem 7", "AvItemRefresh 55",
                                  "CompositeRefreshItem 7", "AvItemRefresh 55", "CompositeRefreshItem 7"}));
    EXPECT_EQ(ItemFind(7)->price, 0u);
    EXPECT_TRUE(ItemCliIsCustomized(7));
    EXPECT_FALSE(ItemCliIsCustomizable(7));
}

TEST_F(ItemRecordTest, MessagesPassedOnToTheUi) {
    Msg(ITEM_MSG_SIGNAL_13C, {2, 5});
    EXPECT_EQ(TakeUi(), Lines{}) << "kind 2 says nothing";
    Msg(ITEM_MSG_SIGNAL_13C, {3, 5});
    // The third of the six words is not passed on: 1 to 6 arrive as 1, 2, 4, 5, 6.
    Msg(ITEM_MSG_SIGNAL_163, {1, 2, 3, 4, 5, 6});
    Msg(ITEM_MSG_SIGNAL_164, {});
    // Exactly one of these three messages reaches the UI, as F7 with 4; the pair of zeros is not
    // reported.
    Msg(ITEM_MSG_SIGNAL_15B, {4, 4});
    Msg(ITEM_MSG_SIGNAL_15B, {4, 5});
    Msg(ITEM_MSG_SIGNAL_15B, {0, 0});
    EXPECT_EQ(TakeUi(), (Lines{"EA {0, 5}", "FD {1, 2, 4, 5, 6}", "FE", "F7 {4}"}));
    FakeCalls().clear();
    Msg(ITEM_MSG_AGENT_EVENT, {3, 17});
    EXPECT_EQ(FakeCalls(), (Lines{"AvAgentItemEvent 3 17"}));
}

TEST_F(ItemRecordTest, ResetForgetsEverything) {
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_EQUIPMENT, 0, 50, 9);
    Item(7, 2);
    Place(1, 7, 50, 0);
    // The fixture's TearDown relies on the same call, so whatever it left behind would leak into
    // the next test.
    ItemCliReset();
    EXPECT_FALSE(ItemCliValidate(7));
    EXPECT_FALSE(ItemCliHasOwnInventory());
    EXPECT_EQ(ItemBagFind(50), nullptr);
    // The same ids come again cleanly.
    Inventory(1);
    Bag(1, ITEM_BAG_TYPE_EQUIPMENT, 0, 50, 9);
    Item(7, 2);
    Place(1, 7, 50, 0);
    EXPECT_EQ(ItemCliGetEquipped(1, 0, nullptr), 7u);
    EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
