// Recording fake of the friend client (Ov/Friend/Friend.h): every call goes
// to FakeCalls ("FriendCliInit", "FriendCliSetStatus 1", "FriendCliShutdown").
#include <string>

#include "Fakes/FakeCalls.h"
#include "Ov/Friend/Friend.h"

void FriendCliInit() {
    FakeCalls().push_back("FriendCliInit");
}

void FriendCliShutdown() {
    FakeCalls().push_back("FriendCliShutdown");
}

void FriendCliSetStatus(u32 status) {
    FakeCalls().push_back("FriendCliSetStatus " + std::to_string(status));
}

void FriendListReset() {
    FakeCalls().push_back("FriendListReset");
}
