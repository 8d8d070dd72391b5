// Item, PvP item, store, costume, colour-choice and composite tables.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "ConstItemData.h"

namespace {

// The store's records by category (in index order within one), and one
// range per category. Built on first use, so that it never waits on another
// file's initialisation.
struct StoreView {
    // Pointers into s_store: sorting moves these and leaves the table, and so the indices that
    // ConstStoreGet takes, as they are.
    const ConstStoreItem* sorted[CONST_STORE_ITEMS];
    // One slot per item is the worst case, in which no two items share a category; only the first
    // `categories` entries are filled. The ranges point into this object's own `sorted`, so a
    // copied view would still refer to the first one.
    ConstStoreRange ranges[CONST_STORE_ITEMS];
    u32 categories;

    StoreView() : sorted(), ranges(), categories(0) {
        for (u32 i = 0; i < CONST_STORE_ITEMS; ++i)
            sorted[i] = &s_store[i];
        // The grouping below needs equal categories side by side, and the sort must be stable to
        // keep index order within each.
        std::stable_sort(sorted, sorted + CONST_STORE_ITEMS, [](const ConstStoreItem* a, const ConstStoreItem* b) {
            return Category(*a) < Category(*b);
        });
        for (u32 i = 0; i < CONST_STORE_ITEMS; ++i) {
            // The test of i keeps the first item from looking at sorted[-1]. Later items of the
            // same category only push out the end of the open range. With categories 2, 0, 2 for
            // items 0 to 2, the order becomes 1, 0, 2 and the ranges cover positions [0, 1) and
            // [1, 3).
            if (i && Category(*sorted[i]) == Category(*sorted[i - 1])) {
                ++ranges[categories - 1].end;
                continue;
            }
            ranges[categories++] = {sorted + i, sorted + i + 1};
        }
    }

    // Only the low byte of the word counts; items that differ in its higher bits still fall into
    // one category.
    static u32 Category(const ConstStoreItem& item) { return item.words[1] & 0xFF; }
};

// Hands out a reference to the one view, built by the first call and kept until the program ends,
// so ranges taken from it stay valid.
const StoreView& GetStoreView() {
    static const StoreView s_view;
    return s_view;
}

// Finds the run of colours open to a race and profession: `info` gives its offset and length
// within `table`. The caller has already chosen the table's row for the sex, so one info table
// serves each sex and its offsets must fit every row.
const ColorRecord* ColorChoices(const ConstColorInfo (&info)[CONST_COLOR_RACES][CHAR_PROFESSIONS],
                                const ColorRecord* table, u32 race, u32 profession, u32* count) {
    ASSERTMSG(race < arrsize(info), "race < arrsize(s_colorInfo)");
    ASSERTMSG(profession < arrsize(info[0]), "profession < arrsize(s_colorInfo[0])");
    const ConstColorInfo& choice = info[race][profession];
    if (count)
        *count = choice.count;
    return table + choice.offset;
}

// Set numbers start at 1. Set 0 wraps to the largest u32 in the subtraction, so the single
// comparison rejects it as well as numbers that are too high.
void AssertBodySet(u32 set) {
    ASSERTMSG(set - 1 < COSTUME_BODY_COUNT, "set - 1 < COSTUME_BODY_COUNT");
}

void AssertHatSet(u32 set) {
    ASSERTMSG(set - 1 < COSTUME_HAT_COUNT, "set - 1 < COSTUME_HAT_COUNT");
}

}  // namespace

const ConstPvpItem* ConstItemPvpGetItem(u32 index) {
    ASSERTMSG(index < ITEM_PVP_ITEM_COUNT, "index < ITEM_PVP_ITEM_COUNT");
    return &s_pvpItems[index];
}

const ConstPvpUnlock* ConstItemPvpGetUnlock(u32 unlockIndex) {
    ASSERTMSG(unlockIndex < ITEM_PVP_UNLOCK_COUNT, "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
    return &s_pvpUnlocks[unlockIndex];
}

u32 ConstItemGetAttributeName(u32 attribute) {
    ASSERTMSG(attribute < ITEM_ATTRIBUTES, "attribute < ITEM_ATTRIBUTES");
    return s_itemAttributes[attribute];
}

const ConstItemBook* ConstItemGetBook(u32 book) {
    ASSERTMSG(book < ITEM_BOOKS, "book < ITEM_BOOKS");
    return &s_itemBooks[book];
}

u32 ConstItemGetDescription(u32 description) {
    ASSERTMSG(description < ITEM_DESCRIPTIONS, "description < ITEM_DESCRIPTIONS");
    return s_itemDescriptions[description];
}

const ConstItemElement* ConstItemGetElement(u32 element) {
    ASSERTMSG(element < ITEM_ELEMENTS, "element < ITEM_ELEMENTS");
    return &s_itemElements[element];
}

const ConstItemFormula* ConstItemGetFormula(u32 formula) {
    ASSERTMSG(formula < ITEM_FORMULAS, "formula < ITEM_FORMULAS");
    return &s_itemFormulas[formula];
}

u32 ConstItemGetColorName(u32 color) {
    ASSERTMSG(color < ITEM_COLORS, "color < ITEM_COLORS");
    return s_itemColorNames[color];
}

// The table is laid out by material first and colour second, the reverse of the parameters.
const ColorRecord* ConstItemGetColorData(u32 color, u32 material) {
    ASSERTMSG(color < ITEM_COLORS, "color < ITEM_COLORS");
    ASSERTMSG(material < ITEM_MATERIALS, "material < ITEM_MATERIALS");
    return &s_itemColorData[material][color];
}

// Chapters count from 1, so chapter 1 reads row 0 and chapter 0 is refused before the subtraction.
// The record's second value is written only if the caller passes a place for it.
u32 ConstItemGetStarter(u32 chapter, u32 profession, u32 type, u32* second) {
    ASSERTMSG(chapter, "chapter");
    ASSERTMSG(chapter <= MISSION_CHAPTER_COUNT, "chapter <= MISSION_CHAPTER_COUNT");
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERTMSG(type < ITEM_STARTER_TYPES, "type < ITEM_STARTER_TYPES");
    const ConstItemStarter& starter = s_itemStarter[chapter - 1][type][profession];
    if (second)
        *second = starter.second;
    return starter.itemId;
}

const ConstStoreItem* ConstStoreGet(u32 index) {
    ASSERTMSG(index < arrsize(s_store), "index < arrsize(s_store)");
    return &s_store[index];
}

// The argument is a position among the categories that occur, in ascending order, and not the
// category byte itself. If the items used only bytes 0, 1 and 3, position 2 would give the items
// of byte 3.
ConstStoreRange ConstStoreGetCategory(u32 category) {
    const StoreView& view = GetStoreView();
    ASSERTMSG(category < view.categories, "category < s_categories");
    return view.ranges[category];
}

// Type matters only when `a` is 2, and the results don't follow its order: types 3, 4 and 5 give
// 5, 4 and 6. Types 0 and 1, like those above 5, give 2.
u32 ConstStoreGetKind(u32 a, u32 type) {
    if (a != 2)
        return 1;
    switch (type) {
        case 2: return 3;
        case 3: return 5;
        case 4: return 4;
        case 5: return 6;
        default: return 2;
    }
}

// The sex is checked here because it picks the table's row before ColorChoices runs; race and
// profession are checked there. `count` may be null.
const ColorRecord* ConstColorHairGet(u32 race, u32 sex, u32 profession, u32* count) {
    ASSERTMSG(sex < CHAR_APPEARANCE_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    return ColorChoices(s_hairInfo, s_hairColors[sex], race, profession, count);
}

const ColorRecord* ConstColorSkinGet(u32 race, u32 sex, u32 profession, u32* count) {
    ASSERTMSG(sex < CHAR_APPEARANCE_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    return ColorChoices(s_skinInfo, s_skinColors[sex], race, profession, count);
}

const u32* ConstColorHairGetFlags(u32 index) {
    ASSERTMSG(index < arrsize(s_hairFlags), "index < arrsize(s_flags)");
    return &s_hairFlags[index];
}

const u32* ConstColorSkinGetFlags(u32 index) {
    ASSERTMSG(index < arrsize(s_skinFlags), "index < arrsize(s_flags)");
    return &s_skinFlags[index];
}

u32 ConstCostumeGetBodyValue(u32 set) {
    AssertBodySet(set);
    return s_costumeBodyAura[set - 1];
}

u32 ConstCostumeGetHatValue(u32 set) {
    AssertHatSet(set);
    return s_costumeHatAura[set - 1];
}

// The sets hold no row for profession 10: it wears no costume item.
u32 ConstCostumeGetBodyItem(u32 set, u32 slot, u32 profession) {
    AssertBodySet(set);
    ASSERTMSG(slot < COSTUME_BODY_SLOTS, "slot < 4");
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    // The assertion admits every character profession, but the table has rows for the first
    // COSTUME_PROFESSIONS only. The comparison keeps the rest from reading past a row and gives
    // them 0.
    return profession < COSTUME_PROFESSIONS ? s_costumeBodyItems[set - 1][profession][slot] : 0;
}

u32 ConstCostumeGetHatItem(u32 set, u32 profession) {
    AssertHatSet(set);
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    return profession < COSTUME_PROFESSIONS ? s_costumeHatItems[set - 1][profession] : 0;
}

// The reverse of ConstCostumeGetBodyItem for slot 3 alone: an item from slots 0 to 2 isn't looked
// for. The result is a set number counted from 1, which leaves 0 free to mean no match.
u32 ConstCostumeFindBody(u32 itemId, u32 profession) {
    if (profession >= COSTUME_PROFESSIONS)
        return 0;
    for (u32 set = 0; set < COSTUME_BODY_COUNT; ++set) {
        if (s_costumeBodyItems[set][profession][3] == itemId)
            return set + 1;
    }
    return 0;
}

// Returns a set number that ConstCostumeGetHatItem takes, or 0 for no match or a profession
// without costume rows. The first matching set wins.
u32 ConstCostumeFindHat(u32 itemId, u32 profession) {
    if (profession >= COSTUME_PROFESSIONS)
        return 0;
    for (u32 set = 0; set < COSTUME_HAT_COUNT; ++set) {
        if (s_costumeHatItems[set][profession] == itemId)
            return set + 1;
    }
    return 0;
}

// The entries of all components lie in one array, and each component ends where the next begins.
// Offsets 5 and 9 mean four entries, 5 to 8; two equal offsets mean none, with a count of 0 and a
// pointer that mustn't be read. The last component reads one offset more, so each row needs
// COMPOSITE_COMPONENTS + 1 of them, never descending.
const ConstCompositeEntry* ConstCompositeGet(u32 profession, u32 sex, u32 blitId, u32 component, u32* count) {
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERTMSG(sex < CHAR_APPEARANCE_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    ASSERTMSG(blitId < CONST_TEX_BLITIDS, "blitId < MODEL_NUM_TEX_BLITIDS");
    ASSERTMSG(component < COMPOSITE_COMPONENTS, "component < COMPOSITE_COMPONENTS");
    ASSERTMSG(count, "count");
    const u32* offsets = s_compositeOffsets[profession][sex][blitId];
    *count = offsets[component + 1] - offsets[component];
    return s_compositeEntries + offsets[component];
}

u32 ConstCompositeGetComponent(u32 type) {
    ASSERTMSG(type < arrsize(s_compositeComponents), "type < arrsize(s_components)");
    return s_compositeComponents[type];
}

const u32* ConstCompositeGetDims(u32 blitId) {
    ASSERTMSG(blitId < arrsize(s_compositeDims), "blitId < arrsize(s_dims)");
    return s_compositeDims[blitId];
}

u32 ConstCompositeGetFormat(u32 blitId) {
    ASSERTMSG(blitId < arrsize(s_compositeFormat), "blitId < arrsize(s_format)");
    return s_compositeFormat[blitId];
}
