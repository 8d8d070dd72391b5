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

// --- PvP unlocks as other modules describe them ---
// The description of a PvP unlock (index < 390) read with the given modifier
// values: the text (valid until the next call on the thread) and the value
// it shows. Fatal for an index of 390 or more.
u32 ItemCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, u32 valueCount, const u32* values, const wchar** text,
                             u32* value);
