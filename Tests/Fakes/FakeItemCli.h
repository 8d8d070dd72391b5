// Scriptable item client (Ov/Item/ItemCli.h): the items a test puts in the
// table are known, every other id is not; PvP unlock descriptions give a
// scripted result and record their calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ov/Item/ItemCli.h"

std::map<u32, ItemData>& FakeItemCliItems();
// ItemCliGetDescription's and ItemCliGetInfoText's answers by item id (the
// flags do not matter); null for the others.
std::map<u32, std::u16string>& FakeItemCliDescriptions();
std::map<u32, std::u16string>& FakeItemCliInfoTexts();
// ItemCliGetQuantity's answers by item id; 0 for the others.
std::map<u32, u32>& FakeItemCliQuantities();
// ItemCliGetBundleVariant's and ItemCliGetWeaponVariant's answers by item id; 0 for the others.
std::map<u32, u32>& FakeItemCliBundleVariants();
std::map<u32, u32>& FakeItemCliWeaponVariants();
// The own inventory: its owner word (0: none) and its equipment by slot.
struct FakeItemCliInventory {
    u32 owner = 0;
    std::map<u32, u32> equipped;
};
FakeItemCliInventory& FakeItemCliInventoryGet();
// ItemCliGetEquipSlot's answers by item id; ITEM_EQUIP_SLOT_NONE for the
// others. ItemCliRequestEquipColor records "item slot colour <equip slot> <colour>"
// in FakeCalls.
std::map<u32, u32>& FakeItemCliEquipSlots();

struct FakeItemCliDescribeCall {
    u32 unlockIndex;
    u32 flags;
    std::vector<u32> values;
};
struct FakeItemCliDescribe {
    u32 result = 1;
    // Empty: the text reads "PvP unlock <index>: <values>" and the value is
    // the first value.
    std::u16string text;
    u32 value = 0;
    std::vector<FakeItemCliDescribeCall> calls;
};
// The script and the record of ItemCliPvpUnlockDescribe; reset it with
// FakeItemCliDescribeGet() = {}.
FakeItemCliDescribe& FakeItemCliDescribeGet();

// The game view's item commands: the carried gold, bag items' container
// answers {bag index, item count} (others 21 and 0), kind codes (others
// 1498) and use kinds (others 0) by item; the kit answers go to FakeCalls as
// "ItemCliSendSignal78", "...79", "...7A".
struct FakeItemCliCommands {
    u32 gold = 0;
    u32 storageGold = 0;
    // The kit's moves: the inventory holding each item (others 0) and the
    // bag id of each bag index (others 0); ItemCliFormatGold gives the literal
    // "<amount> gold". The requests go to FakeCalls:
    // "ItemCliRequestMove <item> <bag> <slot>", "ItemCliRequestMoveQuantity
    // <item> <quantity> <bag> <slot>", "ItemCliRequestUnequipBag <item> <bag>
    // <slot>".
    std::map<u32, u32> owners;
    std::map<u32, u32> bagIds;
    std::map<u32, std::pair<u32, u32>> containers;
    std::map<u32, u32> kindCodes;
    std::map<u32, u32> useKinds;
};
// Reset it with FakeItemCliCommandsGet() = {}.
FakeItemCliCommands& FakeItemCliCommandsGet();
