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
