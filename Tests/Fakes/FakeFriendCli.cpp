// Recording fake of the friend client (Ov/Friend/Friend.h): every call goes
// to FakeCalls ("FriendInit", "FriendSetMyStatus 1", "FriendShutdown",
// "FriendClear").
#include <string>

#include "Fakes/FakeCalls.h"
#include "Ov/Friend/Friend.h"

void FriendInit() {
    FakeCalls().push_back("FriendInit");
}

void FriendShutdown() {
    FakeCalls().push_back("FriendShutdown");
}

void FriendSetMyStatus(u32 status) {
    FakeCalls().push_back("FriendSetMyStatus " + std::to_string(status));
}

void FriendClear() {
    FakeCalls().push_back("FriendClear");
}
