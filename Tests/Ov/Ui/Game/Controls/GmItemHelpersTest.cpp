// The item helpers: equip masks, inventories and their agents, equipping and
// moving items through the character and item clients' fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeUi.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

// Checks the item helpers by the requests they leave in the shared call log and the sounds they
// play through the UI fake. SetUp builds a small world: a player and one hero, each with an
// inventory, a loose stack, one equipped item for each of them, and a bag. A move looks up the
// item, its quantity, slot and owner, and these decide which client gets the request; when
// something does not fit, nothing is sent.
constexpr u32 PLAYER = 5, HERO = 8, STRANGER = 9;
constexpr u32 OWN_INVENTORY = 30, HERO_INVENTORY = 31;
constexpr u32 STACK = 600, SWORD = 601, HERO_HELM = 602, BAG = 603;
constexpr u32 BAG_ID = 77;

class ItemHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        FakeCalls().clear();
        FakeUiGet() = {};
        FakeCharCliGet() = {};
        FakeItemCliItems().clear();
        FakeItemCliQuantities().clear();
        FakeItemCliEquipSlots().clear();
        FakeItemCliInventoryGet() = {};
        FakeItemCliCommandsGet() = {};
        FakeCharCliGet().controlledAgent = PLAYER;
        // This record ties the hero's agent to its inventory, which lets the lookups work in both
        // directions.
        FakeCharCliGet().heroes.push_back({1, HERO, HERO_INVENTORY, 0, {}, 0});
        FakeItemCliInventoryGet().owner = OWN_INVENTORY;
        for (u32 item : {STACK, SWORD, HERO_HELM, BAG})
            FakeItemCliItems()[item] = {};
        FakeItemCliQuantities() = {{STACK, 10}, {SWORD, 1}, {HERO_HELM, 1}, {BAG, 1}};
        FakeItemCliEquipSlots() = {{SWORD, 0}, {HERO_HELM, 4}};
        FakeItemCliCommandsGet().owners = {{SWORD, OWN_INVENTORY}, {HERO_HELM, HERO_INVENTORY}};
        // Bag 2 has the id 77. Taking equipment off sends that id, while plain moves send the bag
        // number itself.
        FakeItemCliCommandsGet().bagIds = {{2, BAG_ID}};
    }
};

// Bits 0 and 1 are weapon slots, and bits such as 2 and 8 are armour. A bit beyond 0x1FF voids the
// whole mask: 0x201 is no weapon although bit 0 is set.
TEST(GmItemRules, MasksSayWeaponOrArmourAndRefuseUnknownSlots) {
    const struct {
        u32 mask;
        bool weapon, armor;
    } cases[] = {{0x003, true, false}, {0x001, true, false}, {0x004, false, true}, {0x100, false, true},
                 {0x1FF, true, true},  {0x000, false, false}, {0x200, false, false}, {0x201, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(GmItemEquipMaskIsWeapon(c.mask), c.weapon) << std::hex << c.mask;
        EXPECT_EQ(GmItemEquipMaskIsArmor(c.mask), c.armor) << std::hex << c.mask;
    }
}

TEST_F(ItemHelpers, InventoriesAndAgentsMapBothWays) {
    const struct {
        u32 agent, inventory;
    } cases[] = {{PLAYER, OWN_INVENTORY}, {HERO, HERO_INVENTORY}};
    for (const auto& c : cases) {
        EXPECT_EQ(GmItemGetAgentInventory(c.agent), c.inventory);
        EXPECT_EQ(GmItemGetInventoryAgent(c.inventory), c.agent);
    }
    EXPECT_EQ(GmItemGetAgentInventory(STRANGER), 0u);
    EXPECT_EQ(GmItemGetAgentInventory(0), 0u);
    EXPECT_EQ(GmItemGetInventoryAgent(99), 0u);
    EXPECT_EQ(GmItemGetInventoryAgent(0), 0u);
}

TEST_F(ItemHelpers, EquippingSendsTheCharactersOrTheHerosRequestWithTheSound) {
    GmItemEquip(SWORD, PLAYER);
    GmItemEquip(HERO_HELM, HERO);
    // The stranger is neither the controlled agent nor a hero, so there is neither a request nor a
    // sound.
    GmItemEquip(SWORD, STRANGER);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CharCliSendMsg48 601", "CharCliSendMsg49 8 602"}));
    EXPECT_EQ(FakeUiGet().soundsPlayed, (std::vector<u32>{GM_ITEM_SOUND_EQUIP, GM_ITEM_SOUND_EQUIP}));
}

// Asking for all 10 of the stack sends a plain move, and 3 of 10 a move with a quantity. Equipped
// items are taken off by slot instead, the hero's request also naming agent 8.
TEST_F(ItemHelpers, MovesAskForTheWholeStackPartOfItOrTakeTheItemOff) {
    const struct {
        u32 item, quantity, bag, slot;
        std::vector<std::string> calls;
        u32 sounds;
    } cases[] = {
        {STACK, 3, 2, 5, {"ItemCliRequestMoveQuantity 600 3 2 5"}, 0},
        {STACK, 10, 2, 5, {"ItemCliRequestMove 600 2 5"}, 0},
        {SWORD, 1, 2, 5, {"CharCliSendMsg79 0 77 5"}, 1},
        {HERO_HELM, 1, 2, 1, {"CharCliSendMsg80 8 4 77 1"}, 1},
        // An empty bag is taken off as a bag; one that holds items stays.
        {BAG, 1, 1, 2, {"ItemCliRequestUnequipBag 603 1 2"}, 0},
    };
    // The second number is what the bag holds; 0 lets it be taken off, and the next test uses 4 to
    // refuse that.
    FakeItemCliCommandsGet().containers[BAG] = {3, 0};
    for (const auto& c : cases) {
        FakeCalls().clear();
        FakeUiGet().soundsPlayed.clear();
        GmItemMove(c.item, c.quantity, c.bag, c.slot);
        EXPECT_EQ(FakeCalls(), c.calls) << c.item << " x" << c.quantity;
        EXPECT_EQ(FakeUiGet().soundsPlayed.size(), c.sounds);
    }
    EXPECT_EQ(FakeUiGet().soundsPlayed, std::vector<u32>{});
    // The loop compared just the number of sounds, so the sword is moved once more to check which
    // sound it is.
    GmItemMove(SWORD, 1, 2, 5);
    EXPECT_EQ(FakeUiGet().soundsPlayed, std::vector<u32>{GM_ITEM_SOUND_UNEQUIP});
}

TEST_F(ItemHelpers, MovesThatNoLongerFitTheItemsDoNothing) {
    FakeItemCliCommandsGet().containers[BAG] = {3, 4};
    FakeItemCliQuantities()[SWORD] = 3;
    FakeItemCliItems()[HERO_HELM] = {};
    // The helm keeps its equip slot but loses its owner, so no agent can be found to take it off.
    FakeItemCliCommandsGet().owners.erase(HERO_HELM);
    const struct {
        const char* what;
        u32 item, quantity, bag;
    } cases[] = {
        {"a vanished item", 999, 1, 2},
        {"no quantity", STACK, 0, 2},
        {"no such bag", STACK, 1, 21},
        {"a bag in use", BAG, 1, 1},
        {"part of an equipped stack", SWORD, 2, 2},
        {"an unknown owner", HERO_HELM, 1, 2},
    };
    for (const auto& c : cases) {
        GmItemMove(c.item, c.quantity, c.bag, 0);
        // The log is not cleared between cases, so after a failure the first name reported is the
        // one to look at.
        EXPECT_TRUE(FakeCalls().empty()) << c.what;
    }
    GmItemUnequip(STRANGER, 0, 2, 0);
    // The equip mask covers slots 0 to 8, so 9 is the first slot out of range.
    GmItemUnequip(PLAYER, 9, 2, 0);
    EXPECT_TRUE(FakeCalls().empty());
    EXPECT_TRUE(FakeUiGet().soundsPlayed.empty());
}

}  // namespace
