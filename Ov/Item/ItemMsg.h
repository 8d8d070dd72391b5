// The item client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 101 to 135 (118 unused).
    ITEM_MSG_SEND_FIRST = 101,
    ITEM_MSG_SEND_LAST = 135,
    // Server to client, ids 309 to 365 (330 unused).
    ITEM_MSG_RECV_FIRST = 309,
    ITEM_MSG_RECV_LAST = 365,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once.
void ItemMsgStaticInit();

// --- the item table as other modules read it ---
// An item's data, read in place: its layout is an interface.
struct ItemData {
    u32 fileId;
    u8 type;
    u8 dyeVariant;
    u16 dyeColor;
    u32 unitValue;
    u32 flags;  // ITEM_DATA_FLAG_*
};
enum : u32 {
    ITEM_DATA_FLAG_COMPOSITE = 0x4,
    ITEM_DATA_FLAG_TWO_HANDED = 0x200000,  // the off hand stays empty
};
// True when the id is in the item table.
bool ItemCliValidate(u32 itemId);
// The item's data; null for an id that is not in the table.
const ItemData* ItemCliGetData(u32 itemId);
// The item's quantity; 0 for an id that is not in the table.
u32 ItemCliGetQuantity(u32 itemId);
// The owner word of the own inventory; 0 while there is none.
u32 ItemCliGetInventoryAgent();
// The item in an equipment slot (< 9) of the owner's inventory, or 0;
// visibility (may be null) takes the slot's visibility flags.
u32 ItemCliGetEquipped(u32 owner, u32 slot, u32* visibility);

// --- PvP unlocks as other modules describe them ---
// The description of a PvP unlock (index < 390) read with the given modifier
// values: the text (valid until the next call on the thread) and the value
// it shows. Fatal for an index of 390 or more.
u32 ItemCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, u32 valueCount, const u32* values, const wchar** text,
                             u32* value);

// --- the creation agent's equipment ---
// The UI messages of the item client (data: ItemUiItemMsg).
enum : u32 {
    ITEM_UI_SLOT_REPLACED = 0x100000F7,
    ITEM_UI_SLOT_EQUIPPED = 0x100000F8,
    ITEM_UI_SLOT_REMOVED = 0x100000F9,
};
struct ItemUiItemMsg {
    u32 item;
};
constexpr u32 ITEM_EQUIP_SLOT_NONE = 9;
// The equip slot (< 9) an item is worn in; ITEM_EQUIP_SLOT_NONE for one that
// is not worn or not known.
u32 ItemCliGetEquipSlot(u32 itemId);
// Dyes an equip slot (< 9) of the creation agent with a colour (< 14); the
// answer is one of the ITEM_UI_SLOT_* messages.
void ItemCliSetSlotColor(u32 equipSlot, u32 color);

// Forgets the items of the map and the player's inventory (leaving a map).
void ItemCliReset();
// The game server's number: the item files that it names are tracked from now.
void ItemCliEnableFileTracking(u32 serverNumber);
