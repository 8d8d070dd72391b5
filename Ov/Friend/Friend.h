// The friend list: the account's friends and ignored players as the account
// server keeps them, and two categories of the client's own. The UI changes
// it through these functions; the server's answers come as net events; every
// change is broadcast to the UI. Game context thread only.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    FRIEND_CATEGORY_NONE = 0,  // a server answer that removes the entry
    FRIEND_CATEGORY_FRIEND = 1,
    FRIEND_CATEGORY_IGNORED = 2,
    FRIEND_CATEGORY_LOCAL = 3,  // 3 and 4 never reach the server
    FRIEND_CATEGORY_LOCAL_2 = 4,
    FRIEND_CATEGORIES = 5,
};

// A player's online status as the friends see it; entries hold
// FRIEND_STATUS_UNKNOWN until a status is reported for them.
enum : u32 {
    FRIEND_STATUS_OFFLINE = 0,
    FRIEND_STATUS_ONLINE = 1,
    FRIEND_STATUS_BUSY = 2,
    FRIEND_STATUS_AWAY = 3,
    FRIEND_STATUSES = 4,
    FRIEND_STATUS_UNKNOWN = 4,
};

constexpr u32 FRIEND_NAME_CHARS = 20;  // with the terminator
constexpr u32 FRIEND_GUID_BYTES = 16;

struct FriendRecord {
    u32 category;  // FRIEND_CATEGORY_*
    u32 status;    // FRIEND_STATUS_*
    u8 guid[FRIEND_GUID_BYTES];  // the account id; zero for local entries
    wchar friendName[FRIEND_NAME_CHARS];
    wchar characterName[FRIEND_NAME_CHARS];  // the friend name when none was given
    u32 friendId;  // valid until the record is removed; then reused
    u32 extra;     // the word of the friend word report (net event 40)
};

// UI messages of the list.
enum : u32 {
    UI_MSG_FRIEND_ADDED = 0x10000087,    // const FriendRecord*
    UI_MSG_FRIEND_REFUSED = 0x10000088,  // no payload
    UI_MSG_FRIEND_REMOVED = 0x10000089,  // FriendRemovedMsg
    UI_MSG_FRIEND_RENAMED = 0x1000008A,  // FriendRenamedMsg
    UI_MSG_FRIEND_CHANGED = 0x1000008B,  // FriendChangedMsg
};
struct FriendRemovedMsg {
    u32 friendId;
};
struct FriendRenamedMsg {
    const wchar* name;
    u32 result;
};
struct FriendChangedMsg {
    const FriendRecord* record;
    u32 oldCategory;
    u32 oldStatus;
};

// Init empties the list and starts taking the server's net events on the
// calling thread's context; Shutdown tells the server the player is offline,
// stops them and empties the list.
void FriendInit();
void FriendShutdown();
// Removes every record; the own status becomes unknown.
void FriendClear();

// Both names non-empty. Categories 3 and 4 are made here and returned (the
// existing record when the friend name is known); the others are asked of
// the server (null).
const FriendRecord* FriendAdd(const wchar* characterName, const wchar* friendName, u32 category);
void FriendRemove(u32 friendId);
void FriendSetCategory(u32 friendId, u32 category);
void FriendRename(u32 friendId, const wchar* newName);
// status < FRIEND_STATUSES; it goes to the server.
void FriendSetMyStatus(u32 status);
u32 FriendGetMyStatus();

// The record of a valid id.
const FriendRecord* FriendGet(u32 friendId);
// The next record at or after *cursor (start at 0), the cursor moved past it;
// null at the end.
const FriendRecord* FriendEnum(u32* cursor);
const FriendRecord* FriendFindByName(const wchar* friendName);
const FriendRecord* FriendFindByCharacterName(const wchar* characterName);
const FriendRecord* FriendFindByGuid(const u8* guid);
u32 FriendGetCategoryCount(u32 category);
// Whether a record with that character name is ignored (category 2).
bool FriendIsIgnored(const wchar* characterName);
