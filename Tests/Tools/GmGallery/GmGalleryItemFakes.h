// The gallery's demo items and purses in the item client's fake (the
// composite stand-in shows their icon files) and the preference store up with the
// rarity colours on (the local file is not read), for the program and its
// golden test alike.
#pragma once

#include "Fakes/FakeItemCli.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Tools/GmGallery/GmGallery.h"

inline void GmGalleryScriptItems() {
    constexpr u32 PREF_FLAG_ITEM_RARITY_COLORS = 88;
    constexpr u8 ITEM_TYPE = 2;
    u32 count = 0;
    const GmGalleryItem* items = GmGalleryItems(&count);
    FakeItemCliItems().clear();
    FakeItemCliQuantities().clear();
    for (u32 i = 0; i < count; ++i) {
        FakeItemCliItems()[items[i].itemId] = {items[i].iconFileId, ITEM_TYPE, 0, 0, 0, items[i].flags};
        FakeItemCliQuantities()[items[i].itemId] = items[i].quantity;
    }
    FakeItemCliCommandsGet() = {};
    FakeItemCliCommandsGet().gold = GM_GALLERY_CARRIED_GOLD;
    FakeItemCliCommandsGet().storageGold = GM_GALLERY_STORAGE_GOLD;
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
    PrefInitialize();
    PrefSetFlag(PREF_FLAG_ITEM_RARITY_COLORS, 1);
}
