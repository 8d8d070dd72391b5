// The item, store, colour-choice, costume and composite tables that
// OvConstData writes (ConstItemData.cpp), and the getters that read them.
#pragma once

#include "Ov/Const/Const.h"

constexpr u32 CONST_STORE_ITEMS = 101;
constexpr u32 CONST_HAIR_COLORS = 243;
constexpr u32 CONST_SKIN_COLORS = 161;
// The costume sets hold rows for professions 0 to 9 only.
constexpr u32 COSTUME_PROFESSIONS = 10;
constexpr u32 COSTUME_BODY_SLOTS = 4;
constexpr u32 COMPOSITE_COMPONENT_TYPES = 20;

// Where one race's and profession's colour choices sit in a sex's table.
struct ConstColorInfo {
    u32 offset;
    u32 count;
};

// One item type's starter for a chapter and profession: item id (0 for
// none) and its second value.
struct ConstItemStarter {
    u32 itemId;
    u32 second;
};

extern const ConstPvpItem s_pvpItems[ITEM_PVP_ITEM_COUNT];
extern const ConstPvpUnlock s_pvpUnlocks[ITEM_PVP_UNLOCK_COUNT];
extern const u32 s_itemAttributes[ITEM_ATTRIBUTES];
extern const ConstItemBook s_itemBooks[ITEM_BOOKS];
extern const u32 s_itemDescriptions[ITEM_DESCRIPTIONS];
extern const ConstItemElement s_itemElements[ITEM_ELEMENTS];
extern const ConstItemFormula s_itemFormulas[ITEM_FORMULAS];
extern const u32 s_itemColorNames[ITEM_COLORS];
extern const ColorRecord s_itemColorData[ITEM_MATERIALS][ITEM_COLORS];
extern const ConstItemStarter s_itemStarter[MISSION_CHAPTER_COUNT][ITEM_STARTER_TYPES][CHAR_PROFESSIONS];

extern const ConstStoreItem s_store[CONST_STORE_ITEMS];

extern const ConstColorInfo s_hairInfo[CONST_COLOR_RACES][CHAR_PROFESSIONS];
extern const ColorRecord s_hairColors[CHAR_APPEARANCE_SEXES][CONST_HAIR_COLORS];
extern const u32 s_hairFlags[CONST_HAIR_COLORS];
extern const ConstColorInfo s_skinInfo[CONST_COLOR_RACES][CHAR_PROFESSIONS];
extern const ColorRecord s_skinColors[CHAR_APPEARANCE_SEXES][CONST_SKIN_COLORS];
extern const u32 s_skinFlags[CONST_SKIN_COLORS];

extern const u32 s_costumeBodyAura[COSTUME_BODY_COUNT];
extern const u32 s_costumeHatAura[COSTUME_HAT_COUNT];
extern const u32 s_costumeBodyItems[COSTUME_BODY_COUNT][COSTUME_PROFESSIONS][COSTUME_BODY_SLOTS];
extern const u32 s_costumeHatItems[COSTUME_HAT_COUNT][COSTUME_PROFESSIONS];

extern const u32 s_compositeComponents[COMPOSITE_COMPONENT_TYPES];
extern const u32 s_compositeDims[CONST_TEX_BLITIDS][2];
extern const u32 s_compositeFormat[CONST_TEX_BLITIDS];
// Per (profession, sex, blit id): where each component's entries start in
// s_compositeEntries, and the end of the last.
extern const u32 s_compositeOffsets[CHAR_PROFESSIONS][CHAR_APPEARANCE_SEXES][CONST_TEX_BLITIDS]
                                   [COMPOSITE_COMPONENTS + 1];
extern const ConstCompositeEntry s_compositeEntries[];
