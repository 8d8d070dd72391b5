// The friend client as the other modules use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The player's online status as the friends see it.
enum : u32 {
    FRIEND_STATUS_OFFLINE = 0,
    FRIEND_STATUS_ONLINE = 1,
    FRIEND_STATUS_BUSY = 2,
    FRIEND_STATUS_AWAY = 3,
};

// Registers the client's network handler; Shutdown ends it.
void FriendCliInit();
void FriendCliShutdown();
// status: FRIEND_STATUS_*.
void FriendCliSetStatus(u32 status);
// Forgets the friend list of the last account: a login starts it anew.
void FriendListReset();
