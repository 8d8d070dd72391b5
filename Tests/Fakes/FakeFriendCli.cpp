// Recording fake of the friend client (Ov/Friend/Friend.h): every call goes
// to FakeCalls ("FriendInit", "FriendSetMyStatus 1", "FriendShutdown",
// "FriendClear", "FriendAdd Ann 3"); it holds no records, only the ignored character names a
// test names.
#include <string>

#include "Fakes/FakeCalls.h"
#include "Fakes/FakeFriendCli.h"
#include "Base/Rtl/RtlStr.h"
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

// "FriendAdd Ann 3": categories 3 and 4 would be made here; the fake keeps none.
const FriendRecord* FriendAdd(const wchar* characterName, const wchar*, u32 category) {
    std::string name;
    for (const wchar* c = characterName; c && *c; ++c)
        name += (char)*c;
    FakeCalls().push_back("FriendAdd " + name + " " + std::to_string(category));
    return nullptr;
}

void FriendClear() {
    FakeCalls().push_back("FriendClear");
}

// The fake holds no records: the chat finds no friend.
const FriendRecord* FriendEnum(u32*) {
    return nullptr;
}

const FriendRecord* FriendFindByCharacterName(const wchar*) {
    return nullptr;
}

std::vector<std::u16string>& FakeFriendIgnored() {
    static std::vector<std::u16string> s_names;
    return s_names;
}

bool FriendIsIgnored(const wchar* characterName) {
    for (const std::u16string& name : FakeFriendIgnored()) {
        if (characterName && !StrCmp(name.c_str(), characterName))
            return true;
    }
    return false;
}
