// Inventories, bags and equip sets driven by their messages: the UI messages
// in their order, the hands and the equip sets, and what the server may name
// that the client does not hold.
#include "ItemTestFixture.h"

namespace {

using namespace item_test;

// Inventory, bag and item ids used by the tests. They come back in the UI lines: the first number
// in braces is the inventory id, so "EF {1, 10, 0, 1}" speaks of inventory 1 and item 10.
constexpr u32 INV = 1;
constexpr u32 EQUIP_BAG = 50;
constexpr u32 PACK = 60;
constexpr u32 SWORD = 10, SHIELD = 11, AXE = 12;
constexpr u32 TYPE_SWORD = 2, TYPE_SHIELD = 24;

// Runs each test against one prepared own inventory. Messages go in through the fixture's helpers,
// and the tests compare the UI lines they raise, in exact order, with what the ItemCli getters
// answer afterwards.
class ItemInventoryTest : public ItemTest {
protected:
    // The own inventory with its equipment bag and a carried bag of 20 slots
    // in bag slot 0; a sword and a shield are known, an axe too.
    void SetUp() override {
        ItemTest::SetUp();
        Inventory(INV);
        Bag(INV, ITEM_BAG_TYPE_EQUIPMENT, 0, EQUIP_BAG, ITEM_EQUIP_SLOTS);
        Bag(INV, ITEM_BAG_TYPE_CARRIED, 0, PACK, 20);
        Item(SWORD, TYPE_SWORD);
        Item(SHIELD, TYPE_SHIELD);
        Item(AXE, TYPE_SWORD);
        // Drops the UI lines raised by the setup itself, so a test's first TakeUi returns just
        // what its own messages caused.
        TakeUi();
    }
    // Where every item of the own inventory lies, and the sets.
    static std::string State() {
        // Reads the client's context directly instead of the getters, so two snapshots can be
        // compared as plain strings.
        const ItemClient::CInventory* inventory = ItemCliGetContext()->ownInventory;
        if (!inventory)
            return "none";
        std::string text;
        // Writes a bag as its id and then its slots in order, with "-" for an empty slot: pack 60
        // with the sword in slot 0 begins "[60: 10 - -".
        auto bagText = [&](const ItemClient::CBag* bag) {
            text += "[" + std::to_string(bag->bagId) + ":";
            for (const ItemClient::CItem* item : bag->slots)
                text += " " + (item ? std::to_string(item->itemId) : std::string("-"));
            text += "]";
        };
        // Unused bag slots are skipped, so the text gives the attached bags in slot order but not
        // their slot numbers.
        for (const ItemClient::CBag* bag : inventory->bag)
            if (bag)
                bagText(bag);
        if (inventory->bagEquip)
            bagText(inventory->bagEquip);
        // Each set is written as main hand, then off hand, with 0 for an empty hand: sword and
        // shield read "(10,11)".
        for (const auto& pair : inventory->equipSets)
            text += " (" + std::to_string(pair[0] ? pair[0]->itemId : 0) + "," +
                    std::to_string(pair[1] ? pair[1]->itemId : 0) + ")";
        return text + " set " + std::to_string(inventory->currentSet) + " gold " + std::to_string(inventory->gold);
    }
};

TEST_F(ItemInventoryTest, EquippingTheOffHandAnnouncesItThenTheMainHandThenTheSet) {
    Place(INV, SWORD, EQUIP_BAG, 0);
    // EF carries the item, its equip slot and whether it is shown. F0 carries the item's mask of
    // equip sets, here bit 0 for set 0, and EB names the set that changed.
    EXPECT_EQ(TakeUi(), (Lines{"EF {1, 10, 0, 1}", "F0 {1, 10, 1}", "EB {1, 0}"}));
    Place(INV, SHIELD, EQUIP_BAG, 1);
    // The main hand is announced again although the sword did not move, because whether a hand is
    // shown depends on both hands.
    EXPECT_EQ(TakeUi(), (Lines{"EF {1, 11, 1, 1}", "EF {1, 10, 0, 1}", "F0 {1, 11, 1}", "EB {1, 0}"}));
    u32 pair[2];
    ItemCliGetEquipSetItems(0, pair);
    EXPECT_EQ(pair[0], SWORD);
    EXPECT_EQ(pair[1], SHIELD);

    // Out of the equipment bag: its own message, the other hand, then the
    // bag-slot message with bag index 21, then the set.
    Msg(ITEM_MSG_MOVE, {INV, SHIELD, PACK, 3});
    // The mask in F0 is 0 because the shield has left set 0, the one set that held it. EE closes
    // the sequence with the arrival in bag slot 0, slot 3.
    EXPECT_EQ(TakeUi(), (Lines{"F2 {1, 11, 1}", "EF {1, 10, 0, 1}", "F1 {1, 11, 21, 1}", "F0 {1, 11, 0}",
                               "EB {1, 0}", "EE {1, 11, 0, 3}"}));
    EXPECT_EQ(ItemCliGetEquipSlot(SHIELD), ITEM_EQUIP_SLOT_NONE);
    EXPECT_EQ(ItemCliGetBagIndex(SHIELD), 0u);
    EXPECT_EQ(ItemCliGetEquipSlot(SWORD), 0u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ItemInventoryTest, TwoHandedAndBundleItemsHideTheHands) {
    // Sending the same item id again redefines the sword as two-handed. This comes before it is
    // placed, so the hands are worked out with the flag already set.
    Item(SWORD, TYPE_SWORD, ITEM_DATA_FLAG_TWO_HANDED);
    Place(INV, SWORD, EQUIP_BAG, 0);
    TakeUi();
    Place(INV, SHIELD, EQUIP_BAG, 1);
    EXPECT_EQ(TakeUi().front(), "EF {1, 11, 1, 0}");
    // Starts at a value that is neither 0 nor 1, so the check below proves that the call wrote the
    // flag.
    u32 shown = 9;
    // A hidden item is still equipped: the getter returns the shield's id and reports the hiding
    // through the flag alone.
    EXPECT_EQ(ItemCliGetEquipped(INV, 1, &shown), SHIELD);
    EXPECT_EQ(shown, 0u);
    u32 pair[2];
    ItemCliGetEquipSetItems(0, pair);
    EXPECT_EQ(pair[1], 0u) << "the two-handed main hand leaves no off hand";

    constexpr u32 BUNDLE = 20;
    Item(BUNDLE, ITEM_TYPE_BUNDLE);
    TakeUi();
    Msg(ITEM_MSG_BUNDLE, {INV, BUNDLE});
    // The bundle is announced in equip slot 0 as shown, while the sword in that same slot turns
    // hidden without leaving it.
    EXPECT_EQ(TakeUi(), (Lines{"EF {1, 10, 0, 0}", "EF {1, 20, 0, 1}", "EF {1, 11, 1, 0}"}));
    Msg(ITEM_MSG_BUNDLE, {INV, 0});
    // Bundle id 0 puts the bundle down. The sword shows again, but the shield stays hidden because
    // the main hand is still two-handed.
    EXPECT_EQ(TakeUi(), (Lines{"EF {1, 10, 0, 1}", "EF {1, 11, 1, 0}"}));
}

TEST_F(ItemInventoryTest, AnItemGoingIntoStorageLeavesItsSetsLowestFirst) {
    Bag(INV, ITEM_BAG_TYPE_STORAGE, 9, 70, 10);
    EXPECT_EQ(ItemCliGetStorageBagCount(), 1u);
    Place(INV, SWORD, PACK, 0);
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {INV, 2, SWORD, 0});
    // A set can name an item that lies in no bag: the shield is never placed in this test. Set 2
    // was written before set 0 so that the lowest-first order below cannot come from the order of
    // writing.
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {INV, 0, SWORD, SHIELD});
    // Bit n stands for set n, so sets 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(ItemCliGetEquipSetMask(SWORD), 5u);
    TakeUi();
    Msg(ITEM_MSG_MOVE, {INV, SWORD, 70, 4});
    // The move is reported first, from bag slot 0, slot 0 to bag slot 9, slot 4. Then the sets are
    // left one at a time, and each F0 carries the mask still remaining: 5 becomes 4 after set 0
    // and 0 after set 2.
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 10, 0, 0}", "EE {1, 10, 9, 4}", "F0 {1, 10, 4}", "EB {1, 0}",
                               "F0 {1, 10, 0}", "EB {1, 2}"}));
    u32 pair[2];
    ItemCliGetEquipSetItems(0, pair);
    EXPECT_EQ(pair[0], 0u);
    EXPECT_EQ(pair[1], SHIELD);

    // An item moving from the off hand to the main hand stays in the set.
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {INV, 3, 0, AXE});
    TakeUi();
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {INV, 3, AXE, SHIELD});
    // The axe changes hands within set 3, so its mask stays 8 and is announced once. The shield
    // was already in set 0 and joins set 3, giving 1 + 8 = 9.
    EXPECT_EQ(TakeUi(), (Lines{"F0 {1, 12, 8}", "F0 {1, 11, 9}", "EB {1, 3}"}));
    EXPECT_EQ(ItemCliGetEquipSetMask(AXE), 8u);
    // Writing the pair a set already holds says only that it was written.
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {INV, 0, 0, SHIELD});
    EXPECT_EQ(TakeUi(), (Lines{"EB {1, 0}"}));
    // An axe the server wrote into the off hand of set 2 leaves from there,
    // and the main hand keeps its item; then it leaves set 3.
    Place(INV, AXE, PACK, 1);
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {INV, 2, SHIELD, AXE});
    TakeUi();
    Msg(ITEM_MSG_MOVE, {INV, AXE, 70, 5});
    // The axe was in sets 2 and 3, a mask of 4 + 8 = 12. Leaving set 2 makes it 8, and leaving set
    // 3 makes it 0.
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 12, 0, 1}", "EE {1, 12, 9, 5}", "F0 {1, 12, 8}", "EB {1, 2}",
                               "F0 {1, 12, 0}", "EB {1, 3}"}));
    ItemCliGetEquipSetItems(2, pair);
    EXPECT_EQ(pair[0], SHIELD);
    EXPECT_EQ(pair[1], 0u);
    // The axe and the sword still lie in the storage bag when it is removed; a bag need not be
    // empty to go.
    Msg(ITEM_MSG_BAG_REMOVE, {INV, 70});
    EXPECT_EQ(ItemCliGetStorageBagCount(), 0u);
}

TEST_F(ItemInventoryTest, AnotherPlayersInventoryKeepsNoEquipSets) {
    constexpr u32 OTHER = 2;
    // Created with 1 as the second argument, this inventory does not replace the own one: the
    // agent getter at the end still answers INV.
    Inventory(OTHER, 1);
    Bag(OTHER, ITEM_BAG_TYPE_EQUIPMENT, 0, 51, ITEM_EQUIP_SLOTS);
    TakeUi();
    Place(OTHER, AXE, 51, 0);
    // The equipped item is announced, but no F0 or EB follows as it would for the own inventory.
    EXPECT_EQ(TakeUi(), (Lines{"EF {2, 12, 0, 1}"}));
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {OTHER, 1, AXE, 0});
    Msg(ITEM_MSG_EQUIP_SET_SELECT, {OTHER, 1});
    EXPECT_EQ(TakeUi(), Lines{});
    EXPECT_EQ(ItemCliGetEquipSetMask(AXE), 0u);
    EXPECT_EQ(ItemCliGetInventoryAgent(), INV);
    EXPECT_EQ(ItemCliGetInventoryOwner(AXE), OTHER);
}

TEST_F(ItemInventoryTest, CarriedBagsAnnounceTheirItemsAndSwapSlots) {
    Place(INV, SWORD, PACK, 2);
    TakeUi();
    // A bag of another type is kept but attached nowhere, and says nothing.
    Bag(INV, 6, 3, 80, 4);
    EXPECT_EQ(TakeUi(), Lines{});
    ASSERT_NE(ItemBagFind(80), nullptr);
    EXPECT_EQ(ItemBagFind(80)->inventory, nullptr);

    Msg(ITEM_MSG_BAGS_SWAP, {INV, 0, 4});
    // Bag slot 4 was empty, so the swap amounts to a move. The reverse, swapping from an empty bag
    // slot, is among the dropped messages further down.
    EXPECT_EQ(TakeUi(), (Lines{"E5 {1, 0, 4}"}));
    EXPECT_EQ(ItemCliGetBagId(0), 0u);
    EXPECT_EQ(ItemCliGetBagId(4), PACK);
    // The sword's bag index follows its bag, with no message for the item itself.
    EXPECT_EQ(ItemCliGetBagIndex(SWORD), 4u);

    Msg(ITEM_MSG_BAG_REMOVE, {INV, PACK});
    // Items are announced as taken out before the bag is, and with the bag's current index 4, not
    // the 0 it was created on.
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 10, 4, 2}", "E6 {1, 4}"}));
    EXPECT_FALSE(ItemCliIsInInventory(SWORD));
    // With no carried bag left there is nothing to find, and ITEM_BAG_SLOTS stands for "none".
    EXPECT_EQ(ItemFirstFreeCarriedBag(ItemCliGetContext()->ownInventory), ITEM_BAG_SLOTS);
}

TEST_F(ItemInventoryTest, CompactingAndGold) {
    Place(INV, SWORD, PACK, 5);
    Place(INV, SHIELD, PACK, 2);
    TakeUi();
    Msg(ITEM_MSG_BAG_COMPACT, {INV, PACK});
    // One line covers the whole bag; the moved items get none of their own. Their order is kept:
    // the shield goes from slot 2 to 0 and the sword from 5 to 1.
    EXPECT_EQ(TakeUi(), (Lines{"E4 {1, 0}"}));
    EXPECT_EQ(ItemCliGetSlot(SHIELD), 0u);
    EXPECT_EQ(ItemCliGetSlot(SWORD), 1u);

    Msg(ITEM_MSG_GOLD_ADD, {INV, 500});
    Msg(ITEM_MSG_GOLD_SUB, {INV, 200});
    Msg(ITEM_MSG_STORAGE_GOLD_ADD, {INV, 70});
    // EC carries the new total and not the change: 0 + 500 = 500, then 500 - 200 = 300. Storage
    // gold is counted apart and has its own message.
    EXPECT_EQ(TakeUi(), (Lines{"EC {1, 500}", "EC {1, 300}", "ED {1, 70}"}));
    EXPECT_EQ(ItemCliGetGold(), 300u);
    EXPECT_EQ(ItemCliGetStorageGold(), 70u);
}

// A smaller bag takes the items of its cut-off slots out for good: nothing
// may point past the bag's end.
TEST_F(ItemInventoryTest, ResizingTakesOutTheItemsOfCutOffSlots) {
    Place(INV, SWORD, PACK, 15);
    Place(INV, SHIELD, PACK, 3);
    Msg(ITEM_MSG_EQUIP_SET_WRITE, {INV, 1, SWORD, 0});
    TakeUi();
    Msg(ITEM_MSG_BAG_RESIZE, {INV, PACK, 10});
    // Slot 15 lies past the new size of 10, so the sword goes and leaves set 1 as well. No F1 is
    // sent for it; the shield in slot 3 stays.
    EXPECT_EQ(TakeUi(), (Lines{"F0 {1, 10, 0}", "EB {1, 1}", "E7 {1, 0, 10}"}));
    EXPECT_FALSE(ItemCliIsInInventory(SWORD));
    EXPECT_EQ(ItemCliGetBagIndex(SWORD), ITEM_BAG_SLOTS);
    EXPECT_EQ(ItemCliGetBagItemCount(0), 1u);
    EXPECT_EQ(ItemCliGetBagSlotCount(0), 10u);
    // The sword can be placed again.
    Place(INV, SWORD, PACK, 9);
    // Slot 9 is the last one of the resized bag. The placement also shows that the sword kept no
    // link to its old slot, since placing an item already in a bag is dropped.
    EXPECT_EQ(ItemCliGetSlot(SWORD), 9u);
}

// Destroying an inventory takes its equipment bag along; a bag id made again
// while attached leaves its inventory first.
TEST_F(ItemInventoryTest, DestroyedInventoriesAndRemadeBagsLeaveNothingBehind) {
    Place(INV, SWORD, EQUIP_BAG, 0);
    Place(INV, SHIELD, PACK, 1);
    TakeUi();
    Bag(INV, ITEM_BAG_TYPE_CARRIED, 2, PACK, 5);
    // The old bag is emptied and detached from bag slot 0 before the new one is announced on bag
    // slot 2. The closing 0 in E3 means that no item forms the bag.
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 11, 0, 1}", "E6 {1, 0}", "E3 {1, 2, 0}"}));
    EXPECT_FALSE(ItemCliIsInInventory(SHIELD));
    EXPECT_EQ(ItemCliGetBagId(0), 0u);
    EXPECT_EQ(ItemCliGetBagId(2), PACK);
    Place(INV, SHIELD, PACK, 4);
    EXPECT_EQ(ItemCliGetBagIndex(SHIELD), 2u);

    Msg(ITEM_MSG_INVENTORY_DESTROY, {INV});
    EXPECT_FALSE(ItemCliHasOwnInventory());
    EXPECT_EQ(ItemCliGetInventoryAgent(), 0u);
    EXPECT_FALSE(ItemCliIsInInventory(SWORD));
    EXPECT_EQ(ItemCliGetEquipSlot(SWORD), ITEM_EQUIP_SLOT_NONE);
    // The same inventory, bag and item ids are used again on purpose: a leftover bag or item link
    // from the destroyed inventory would get one of these messages dropped and leave an error
    // line.
    Inventory(INV);
    Bag(INV, ITEM_BAG_TYPE_EQUIPMENT, 0, EQUIP_BAG, ITEM_EQUIP_SLOTS);
    Place(INV, SWORD, EQUIP_BAG, 0);
    EXPECT_EQ(ItemCliGetEquipped(INV, 0, nullptr), SWORD);
    EXPECT_TRUE(TakeErrors().empty());
    // The other message destroys an inventory too.
    Msg(ITEM_MSG_INVENTORY_DESTROY_142, {INV});
    EXPECT_FALSE(ItemCliHasOwnInventory());
}

TEST_F(ItemInventoryTest, EquippingAndUnequippingACarriedBag) {
    constexpr u32 BAG_ITEM = 30;
    Item(BAG_ITEM, ITEM_TYPE_BAG);
    Place(INV, BAG_ITEM, PACK, 7);
    TakeUi();
    Msg(ITEM_MSG_BAG_EQUIP, {INV, 1, 90, 5, BAG_ITEM});
    // The words of the message are inventory, bag slot, new bag id, slot count and forming item.
    // The item leaves its slot in the pack first, then E3 names it as the item behind the new bag.
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 30, 0, 7}", "E3 {1, 1, 30}"}));
    EXPECT_EQ(ItemCliGetBagItem(1), BAG_ITEM);
    u32 bagIndex = 0, count = 9;
    ItemCliGetContainerBag(BAG_ITEM, &bagIndex, &count);
    EXPECT_EQ(bagIndex, 1u);
    EXPECT_EQ(count, 0u);
    // An item that forms a bag lies in no slot, yet still counts as held and keeps its owner.
    EXPECT_TRUE(ItemCliIsInInventory(BAG_ITEM));
    EXPECT_EQ(ItemCliGetInventoryOwner(BAG_ITEM), INV);

    Place(INV, AXE, 90, 2);
    TakeUi();
    Msg(ITEM_MSG_BAG_UNEQUIP, {INV, BAG_ITEM, PACK, 8});
    // The bag still holds the axe, which is taken out first and is not moved to another bag. Then
    // the bag goes, and the item that formed it lands in slot 8 of the pack.
    EXPECT_EQ(TakeUi(), (Lines{"F1 {1, 12, 1, 2}", "E6 {1, 1}", "EE {1, 30, 0, 8}"}));
    EXPECT_EQ(ItemCliGetBagId(1), 0u);
    EXPECT_EQ(ItemCliGetSlot(BAG_ITEM), 8u);
}

TEST_F(ItemInventoryTest, SwappingTwoItems) {
    Place(INV, SWORD, PACK, 1);
    Place(INV, SHIELD, EQUIP_BAG, 1);
    TakeUi();
    Msg(ITEM_MSG_SWAP, {INV, SWORD, SHIELD});
    // Each item takes the other's place. Both places are slot 1 of their bag, so the bag index is
    // needed to tell the pack from the equipment bag.
    EXPECT_EQ(ItemCliGetEquipSlot(SWORD), 1u);
    EXPECT_EQ(ItemCliGetSlot(SHIELD), 1u);
    EXPECT_EQ(ItemCliGetBagIndex(SHIELD), 0u);
    Msg(ITEM_MSG_REMOVE, {INV, SWORD});
    EXPECT_FALSE(ItemCliIsInInventory(SWORD));
    EXPECT_EQ(ItemCliGetEquipSetMask(SWORD), 0u);
    // An unknown item is ignored without a word.
    Msg(ITEM_MSG_REMOVE, {INV, 999});
    EXPECT_TRUE(TakeErrors().empty());
}

// What the server names wrongly is dropped with one line, and nothing held
// changes.
TEST_F(ItemInventoryTest, MessagesNamingWhatTheClientDoesNotHoldAreDropped) {
    Place(INV, SWORD, PACK, 0);
    Place(INV, SHIELD, EQUIP_BAG, 1);
    Msg(ITEM_MSG_GOLD_ADD, {INV, 5});
    TakeUi();
    // Taken with a filled pack slot, an equipped shield and some gold, so that a change to any of
    // them shows up in the text.
    const std::string before = State();
    // Each case is a message id with its words in order, and its name is printed on failure.
    // Limits are tested at the first bad value: the pack has 20 slots, so slot 20 is past its end,
    // and equip sets run from 0 to 3, so set 4 is refused.
    const struct {
        const char* what;
        u32 id;
        std::vector<u32> words;
    } cases[] = {
        {"place in an unknown bag", ITEM_MSG_PLACE, {INV, AXE, 999, 0}},
        {"place in a taken slot", ITEM_MSG_PLACE, {INV, AXE, PACK, 0}},
        {"place past the bag's end", ITEM_MSG_PLACE, {INV, AXE, PACK, 20}},
        {"place an item already in a bag", ITEM_MSG_PLACE, {INV, SWORD, PACK, 1}},
        {"place for an unknown inventory", ITEM_MSG_PLACE, {7, AXE, PACK, 1}},
        {"place an item past the table", ITEM_MSG_PLACE, {INV, 70000, PACK, 1}},
        {"move an unknown item", ITEM_MSG_MOVE, {INV, 555, PACK, 1}},
        {"move to a taken slot", ITEM_MSG_MOVE, {INV, SHIELD, PACK, 0}},
        {"a second equipment bag", ITEM_MSG_BAG_CREATE, {INV, ITEM_BAG_TYPE_EQUIPMENT, 0, 52, 9, 0}},
        {"a bag on a taken bag slot", ITEM_MSG_BAG_CREATE, {INV, ITEM_BAG_TYPE_CARRIED, 0, 61, 9, 0}},
        {"a bag formed by an item past the table", ITEM_MSG_BAG_CREATE, {INV, ITEM_BAG_TYPE_CARRIED, 1, 61, 9, 80000}},
        {"a bag formed by an item in a bag", ITEM_MSG_BAG_CREATE, {INV, ITEM_BAG_TYPE_CARRIED, 1, 61, 9, SWORD}},
        {"equip set 4", ITEM_MSG_EQUIP_SET_WRITE, {INV, 4, SWORD, 0}},
        {"one item in both hands", ITEM_MSG_EQUIP_SET_WRITE, {INV, 1, SWORD, SWORD}},
        {"select equip set 4", ITEM_MSG_EQUIP_SET_SELECT, {INV, 4}},
        {"swap bag slot 5", ITEM_MSG_BAGS_SWAP, {INV, 0, 5}},
        {"swap from an empty bag slot", ITEM_MSG_BAGS_SWAP, {INV, 3, 4}},
        {"remove an unknown bag", ITEM_MSG_BAG_REMOVE, {INV, 999}},
        {"remove a bag of another inventory", ITEM_MSG_BAG_REMOVE, {9, PACK}},
        {"resize an unknown bag", ITEM_MSG_BAG_RESIZE, {INV, 999, 3}},
        {"compact for an unknown inventory", ITEM_MSG_BAG_COMPACT, {9, PACK}},
        {"gold for an unknown inventory", ITEM_MSG_GOLD_ADD, {9, 5}},
        {"destroy an unknown inventory", ITEM_MSG_INVENTORY_DESTROY, {9}},
        {"an inventory made twice", ITEM_MSG_INVENTORY_CREATE, {INV, 0}},
        {"swap an item with itself", ITEM_MSG_SWAP, {INV, SWORD, SWORD}},
        {"swap an item in no bag", ITEM_MSG_SWAP, {INV, SWORD, AXE}},
        {"equip a bag item in no bag", ITEM_MSG_BAG_EQUIP, {INV, 1, 91, 5, AXE}},
        {"equip a bag in bag slot 7", ITEM_MSG_BAG_EQUIP, {INV, 7, 91, 5, SWORD}},
        {"unequip an item that forms no bag", ITEM_MSG_BAG_UNEQUIP, {INV, SWORD, PACK, 3}},
        {"remove an item in no bag slot", ITEM_MSG_REMOVE, {INV, AXE}},
        {"a quantity before details", ITEM_MSG_QUANTITY, {70000, 3}},
        {"a price for an unknown item", ITEM_MSG_PRICE, {444, 3}},
        {"a profession for an unknown item", ITEM_MSG_PROFESSION, {444, 3}},
        {"replace an unknown item", ITEM_MSG_REPLACE, {0, 444}},
    };
    for (const auto& c : cases) {
        MsgTestRecord record = Record(c.id);
        for (u32 word : c.words)
            record.Dword(word);
        // A dropped message still returns 1 from Dispatch, so the return value does not tell a
        // caller that it was refused.
        EXPECT_EQ(Dispatch(record), 1u) << c.what;
        EXPECT_EQ(TakeUi(), Lines{}) << c.what;
        // Exactly one line, taken within the loop so that it cannot be counted for the next case.
        // Removing a known item that lies in no slot is reported here, whereas removing an unknown
        // id stays silent.
        EXPECT_EQ(TakeErrors().size(), 1u) << c.what;
        EXPECT_EQ(State(), before) << c.what;
    }
}

TEST_F(ItemInventoryTest, TheEquipmentSpecificationArrivesOnlyWhenAsked) {
    Msg(ITEM_MSG_EQUIP_SPEC, {INV, 1, 3, 7, 2, 100, 200, 0, 5});
    EXPECT_EQ(TakeUi(), Lines{});
    EXPECT_FALSE(ItemCliHasEquipSpec(INV));
    // The same record that was ignored above is accepted once this request has been made.
    ItemCliRequestEquipSpec(INV);
    // An unlock past its table drops the whole PvP equipment record.
    Msg(ITEM_MSG_EQUIP_SPEC, {INV, 1, 3, 7, 2, 100, 390, 0, 5});
    // The unlock 390 is refused, and with it the entry's valid values. The request survives the
    // refusal, as the next record is accepted without asking again.
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_FALSE(ItemCliHasEquipSpec(INV));
    Msg(ITEM_MSG_EQUIP_SPEC, {INV, 1, 3, 7, 2, 100, 200, 0, 5});
    EXPECT_EQ(TakeUi(), (Lines{"FA {1}"}));
    ItemEquipSpecRecord spec;
    ASSERT_EQ(ItemCliGetEquipSpec(INV, &spec), 1u);
    EXPECT_EQ(spec.count, 1u);
    // The entry is read in message order: equip slot 3, item index 7, then the two unlocks 100 and
    // 200 after their count of 2, and the color 5 at the end.
    EXPECT_EQ(spec.entries[0].equipSlot, 3u);
    EXPECT_EQ(spec.entries[0].pvpItemIndex, 7u);
    EXPECT_EQ(spec.entries[0].unlockIds[1], 200u);
    EXPECT_EQ(spec.entries[0].color, 5u);
}

}  // namespace
