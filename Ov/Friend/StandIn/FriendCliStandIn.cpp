// Stand-in for the friend client until it is built: no friends hear a status.
#include "Ov/Friend/Friend.h"

void FriendCliInit() {}

void FriendCliShutdown() {}

void FriendCliSetStatus(u32) {}

void FriendListReset() {}
