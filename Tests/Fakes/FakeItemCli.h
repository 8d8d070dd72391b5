// Scriptable item client (Ov/Item/ItemMsg.h): the items a test puts in the
// table are known, every other id is not; PvP unlock descriptions give a
// scripted result and record their calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ov/Item/ItemMsg.h"

std::map<u32, ItemData>& FakeItemCliItems();

struct FakeItemCliDescribeCall {
    u32 unlockIndex;
    u32 flags;
    std::vector<u32> values;
};
struct FakeItemCliDescribe {
    u32 result = 1;
    std::u16string text = u"unlock";
    u32 value = 0;
    std::vector<FakeItemCliDescribeCall> calls;
};
// The script and the record of ItemCliPvpUnlockDescribe; reset it with
// FakeItemCliDescribeGet() = {}.
FakeItemCliDescribe& FakeItemCliDescribeGet();
