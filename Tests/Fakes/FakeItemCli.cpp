#include "Fakes/FakeItemCli.h"

std::map<u32, ItemData>& FakeItemCliItems() {
    static std::map<u32, ItemData> s_items;
    return s_items;
}

bool ItemCliValidate(u32 itemId) {
    return FakeItemCliItems().count(itemId) != 0;
}

const ItemData* ItemCliGetData(u32 itemId) {
    const auto found = FakeItemCliItems().find(itemId);
    return found == FakeItemCliItems().end() ? nullptr : &found->second;
}

FakeItemCliDescribe& FakeItemCliDescribeGet() {
    static FakeItemCliDescribe s_describe;
    return s_describe;
}

u32 ItemCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, u32 valueCount, const u32* values, const wchar** text,
                             u32* value) {
    FakeItemCliDescribe& describe = FakeItemCliDescribeGet();
    describe.calls.push_back({unlockIndex, flags, std::vector<u32>(values, values + valueCount)});
    *text = describe.text.c_str();
    *value = describe.value;
    return describe.result;
}
