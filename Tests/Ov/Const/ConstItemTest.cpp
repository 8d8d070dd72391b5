// The item, PvP, store, colour-choice, costume and composite tables, and the
// assertions of the item and colour getters.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Ov/Const/Const.h"

namespace {

// The id checks pin the table order. A row inserted or dropped in the middle would shift the later
// ones, and the failures would start at that index.
TEST(ConstItem, PvpRecordsAreNamedByTheirIndexAndHoldDefaults) {
    for (u32 i = 0; i < ITEM_PVP_ITEM_COUNT; ++i) {
        const ConstPvpItem* item = ConstItemPvpGetItem(i);
        EXPECT_EQ(item->id, i);
        EXPECT_NE(item->data, nullptr);
    }
    for (u32 i = 0; i < ITEM_PVP_UNLOCK_COUNT; ++i) {
        // Puts the index into the message of any failure below, since the range checks alone would
        // not say which unlock broke.
        SCOPED_TRACE(i);
        const ConstPvpUnlock* unlock = ConstItemPvpGetUnlock(i);
        EXPECT_EQ(unlock->id, i);
        EXPECT_GE(unlock->defaultCount, 1u);
        EXPECT_LE(unlock->defaultCount, 4u);
        EXPECT_NE(unlock->defaultValues, nullptr);
    }
}

TEST(ConstItem, ItemTablesHoldTheirFixedRows) {
    // Colours 0 to 10 run on from 2156 to 2166, but the last three ids jump, so no formula can
    // replace this list. If ITEM_COLORS grew without a new name here, the missing element would be
    // zero and the comparison would most likely fail.
    const u32 names[ITEM_COLORS] = {2156, 2157, 2158, 2159, 2160, 2161, 2162,
                                    2163, 2164, 2165, 2166, 53231, 53649, 92318};
    for (u32 color = 0; color < ITEM_COLORS; ++color)
        EXPECT_EQ(ConstItemGetColorName(color), names[color]) << color;
    // Counts the attributes without a text. The two bounds below ask for at least one unnamed and
    // one named attribute without fixing which, so naming another attribute does not break the
    // test.
    u32 unnamed = 0;
    for (u32 attribute = 0; attribute < ITEM_ATTRIBUTES; ++attribute)
        unnamed += ConstItemGetAttributeName(attribute) == CONST_TEXT_ID_NONE;
    EXPECT_GT(unnamed, 0u);
    EXPECT_LT(unnamed, ITEM_ATTRIBUTES);
    for (u32 element = 0; element < ITEM_ELEMENTS; ++element) {
        const u32 value = ConstItemGetElement(element)->value;
        EXPECT_TRUE(value == 1 || value == 2) << element;
    }
    // Books: the empty rows have no pages and name no book; the others hold
    // 1 to 18 pages numbered by their place.
    for (u32 book = 0; book < ITEM_BOOKS; ++book) {
        const ConstItemBook* record = ConstItemGetBook(book);
        // Book 17, for example, must have ITEM_BOOKS in its book field, which is one past the last
        // valid index, together with type 4 and equal page pointers.
        const bool empty = book == 5 || (book >= 16 && book <= 19);
        EXPECT_EQ(record->book, empty ? ITEM_BOOKS : book);
        // Comparing two truth values checks both directions: an empty row must have type 4, and a
        // filled row must not.
        EXPECT_EQ(record->bookType == 4, empty) << book;
        const auto pages = record->pageTerm - record->pageStart;
        EXPECT_TRUE(empty ? pages == 0 : pages >= 1 && pages <= 18) << book;
        // pageTerm points one past the last page, so the loop does nothing for an empty row. Page
        // numbers start at 0 and restart with each book.
        for (const ConstItemPage* page = record->pageStart; page < record->pageTerm; ++page)
            EXPECT_EQ(page->pageNumber, u32(page - record->pageStart)) << book;
    }
    // Reading the last index shows that the getters accept the full declared range; the rows
    // before it are not checked here.
    EXPECT_NE(ConstItemGetFormula(ITEM_FORMULAS - 1)->data, nullptr);
    EXPECT_NE(ConstItemGetDescription(ITEM_DESCRIPTIONS - 1), 0u);
}

// Colours 0 and 1 of material 0 are the neutral shift; every dye has its own hue.
TEST(ConstItem, DyeColoursAreNeutralThenDistinct) {
    const ColorRecord neutral = {{128, 64, 0, 64, 128}};
    for (u32 color : {0u, 1u})
        EXPECT_EQ(0, memcmp(ConstItemGetColorData(color, 0), &neutral, sizeof(neutral))) << color;
    // Packs bytes 2 to 4 of a record into one number; the neutral record would give 0x004080.
    // Bytes 0 and 1 are left out, so two dyes that differ only in those count as duplicates and
    // fail.
    std::set<u32> looks;
    for (u32 color = 2; color < ITEM_COLORS; ++color) {
        const u8* b = ConstItemGetColorData(color, 0)->bytes;
        EXPECT_TRUE(looks.insert(b[2] << 16 | b[3] << 8 | b[4]).second) << color;
    }
    // The far corner of the table: the last colour with the last material.
    EXPECT_NE(ConstItemGetColorData(ITEM_COLORS - 1, ITEM_MATERIALS - 1), nullptr);
}

TEST(ConstItem, StarterOfTheLastChapterAndWithoutSecond) {
    // The knight starts in the composite set's surcoat; the mage in nothing
    // of it (its robe and hats are costumes).
    u32 second = 0xDEAD;
    // The arguments are chapter, profession and type, then an optional output. The output is
    // preset to 0xDEAD so that the zero expected below proves that the call wrote it.
    const u32 item = ConstItemGetStarter(5, 3, 0, &second);
    EXPECT_EQ(item, 40u);
    EXPECT_EQ(second, 0u);
    // The second result may be declined with a null pointer, and the returned item must stay the
    // same.
    EXPECT_EQ(ConstItemGetStarter(5, 3, 0, nullptr), item);
    EXPECT_EQ(ConstItemGetStarter(1, 1, 0, nullptr), 0u);
    // Profession 0 is none: nothing to wear.
    second = 0xDEAD;
    EXPECT_EQ(ConstItemGetStarter(1, 0, 0, &second), 0u);
    EXPECT_EQ(second, 0u);
}

TEST(ConstItem, StoreKindsAndCategories) {
    // The kind depends on both arguments: type 3 gives 5 when a is 2 but 1 when a is 1, and type 5
    // gives 6 when a is 2 but 1 when a is 0. Two types can also share a kind, as 0 and 7 do here.
    const struct {
        u32 a, type, kind;
    } kinds[] = {{2, 7, 2}, {1, 3, 1}, {2, 2, 3}, {2, 3, 5}, {2, 4, 4}, {2, 5, 6}, {2, 0, 2}, {0, 5, 1}};
    for (const auto& k : kinds)
        EXPECT_EQ(ConstStoreGetKind(k.a, k.type), k.kind) << k.a << " " << k.type;

    for (u32 i = 0; i < 101; ++i) {
        EXPECT_EQ(ConstStoreGet(i)->words[0], i);
        // The shift binds tighter than the mask, so this reads bits 8 to 15 of the word. The low
        // byte of the same word is the category, checked further down.
        EXPECT_EQ(ConstStoreGet(i)->words[1] >> 8 & 0xFF, 1u);
    }
    // 36 and 65 add up to the 101 rows read above. As no item may turn up twice, the two ranges
    // together must account for that whole number.
    const u32 sizes[] = {36, 65};
    std::set<const ConstStoreItem*> seen;
    for (u32 category = 0; category < 2; ++category) {
        const ConstStoreRange range = ConstStoreGetCategory(category);
        EXPECT_EQ((u32)(range.end - range.first), sizes[category]);
        for (auto it = range.first; it != range.end; ++it) {
            EXPECT_EQ((*it)->words[1] & 0xFF, category);
            EXPECT_TRUE(seen.insert(*it).second);
            // The first element has no predecessor, so it[-1] may be read only after it. The
            // strict comparison demands rising ids within a category, which a reordered range
            // would break.
            if (it != range.first) {
                EXPECT_LT(it[-1]->words[0], (*it)->words[0]);
            }
        }
    }
    EXPECT_EQ(seen.size(), 101u);
}

// The choices of every race and profession tile each sex's table, with the
// counts the character screens offer.
TEST(ConstItem, HairAndSkinChoicesTileTheirTables) {
    // Hair and skin getters share one signature, so a single table drives both. The last three
    // fields are one sample choice for sex 0 with its expected count, and two of the samples
    // expect no choices.
    const struct {
        const ColorRecord* (*get)(u32, u32, u32, u32*);
        const u32* (*flags)(u32);
        u32 total;
        u32 race, profession, count;
    } cases[] = {
        {ConstColorHairGet, ConstColorHairGetFlags, 243, 3, 2, 0},
        {ConstColorHairGet, ConstColorHairGetFlags, 243, 2, 10, 16},
        {ConstColorHairGet, ConstColorHairGetFlags, 243, 1, 8, 7},
        {ConstColorSkinGet, ConstColorSkinGetFlags, 161, 0, 6, 9},
        {ConstColorSkinGet, ConstColorSkinGetFlags, 161, 1, 8, 7},
        {ConstColorSkinGet, ConstColorSkinGetFlags, 161, 2, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " " << c.race << " " << c.profession);
        // Preset to a value that no case expects, so a getter that leaves the count untouched
        // fails even where the answer is 0.
        u32 count = 99;
        c.get(c.race, 0, c.profession, &count);
        EXPECT_EQ(count, c.count);
        for (u32 sex = 0; sex < CHAR_APPEARANCE_SEXES; ++sex) {
            // Takes race 0, profession 1 as the start of this sex's table; offsets below are
            // measured from it. The choice that comes first in the table must therefore stay with
            // that pair.
            const ColorRecord* first = c.get(0, sex, 1, nullptr);
            // One counter per record of the table. A record that two choices share ends at 2 and
            // one that no choice covers stays at 0, so a vector of ones means neither gaps nor
            // overlaps.
            std::vector<u32> owner(c.total, 0);
            for (u32 race = 0; race < CONST_COLOR_RACES; ++race) {
                for (u32 profession = 0; profession < CHAR_PROFESSIONS; ++profession) {
                    const ColorRecord* records = c.get(race, sex, profession, &count);
                    for (u32 k = 0; k < count; ++k)
                        ++owner.at((size_t)(records + k - first));
                }
            }
            EXPECT_EQ(owner, std::vector<u32>(c.total, 1));
        }
        EXPECT_NE(c.flags(c.total - 1), nullptr);
    }
}

// Every skin choice of the three races is a skin tone: more red than green,
// more green than blue (the record's colour comes out blue, green, red).
TEST(ConstItem, EveryRacesSkinChoicesAreWarmTones) {
    for (u32 race = 0; race < 3; ++race) {
        for (u32 sex = 0; sex < CHAR_APPEARANCE_SEXES; ++sex) {
            // Starts at 1 because profession 0 stands for none. A profession without skin choices,
            // such as 7 for race 2, passes through the inner loop without a check.
            for (u32 profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
                u32 count = 0;
                const ColorRecord* skins = ConstColorSkinGet(race, sex, profession, &count);
                for (u32 k = 0; k < count; ++k) {
                    SCOPED_TRACE(testing::Message() << "race " << race << " sex " << sex << " profession "
                                                    << profession << " choice " << k);
                    u8 bgr[3];
                    ConstColorRecordToRgb(skins[k], bgr);
                    // Both comparisons are strict, so a grey with equal channels fails as well as
                    // a cold tone.
                    EXPECT_GT(bgr[2], bgr[1]);
                    EXPECT_GT(bgr[1], bgr[0]);
                }
            }
        }
    }
}

TEST(ConstItem, CostumeAurasAndLookups) {
    // Each row pairs a getter with a set number and the value expected from it, so body and hat
    // sets with the same number stay apart.
    const struct {
        u32 (*value)(u32);
        u32 set, aura;
    } auras[] = {
        {ConstCostumeGetBodyValue, 1, 44},  {ConstCostumeGetBodyValue, 21, 44}, {ConstCostumeGetBodyValue, 22, 0},
        {ConstCostumeGetBodyValue, 23, 0},  {ConstCostumeGetHatValue, 1, 44},   {ConstCostumeGetHatValue, 12, 41},
        {ConstCostumeGetHatValue, 49, 43},  {ConstCostumeGetHatValue, 50, 42},  {ConstCostumeGetHatValue, 59, 44},
    };
    for (const auto& a : auras)
        EXPECT_EQ(a.value(a.set), a.aura) << a.set;

    // A round trip from set to item and back. Sets count from 1, which leaves 0 free as the
    // lookup's answer for an item that it does not find.
    for (u32 set = 1; set <= COSTUME_HAT_COUNT; ++set)
        EXPECT_EQ(ConstCostumeFindHat(ConstCostumeGetHatItem(set, 3), 3), set);
    for (u32 set = 1; set <= COSTUME_BODY_COUNT; ++set) {
        EXPECT_EQ(ConstCostumeFindBody(ConstCostumeGetBodyItem(set, 3, 0), 0), set);
        // Only the slot-3 item names a body set.
        EXPECT_EQ(ConstCostumeFindBody(ConstCostumeGetBodyItem(set, 0, 0), 0), 0u);
    }
    EXPECT_EQ(ConstCostumeFindHat(0xFFFFFFF0, 0), 0u);
    EXPECT_EQ(ConstCostumeFindHat(ConstCostumeGetHatItem(5, 2), 0), 0u);  // another profession's hat
    // Costume items are composite ids: below 4,096, each once; the robe and
    // hats that composites recognise by id have theirs.
    std::set<u32> ids;
    // Costume rows use indexes 0 to 9, one fewer than the professions accepted elsewhere in these
    // tables, where 10 is valid too.
    const u32 professionIndexes = 10;
    for (u32 profession = 0; profession < professionIndexes; ++profession) {
        for (u32 set = 1; set <= COSTUME_BODY_COUNT; ++set)
            for (u32 slot = 0; slot < 4; ++slot)
                ids.insert(ConstCostumeGetBodyItem(set, slot, profession));
        for (u32 set = 1; set <= COSTUME_HAT_COUNT; ++set)
            ids.insert(ConstCostumeGetHatItem(set, profession));
    }
    // The set drops duplicates, so its size reaches the number of inserts only if no two costume
    // pieces share an item id, across slots, sets and professions alike.
    EXPECT_EQ(ids.size(), (4 * COSTUME_BODY_COUNT + COSTUME_HAT_COUNT) * professionIndexes);
    // A std::set is sorted, so its first and last elements are the smallest and largest ids. Zero
    // must not occur because the getters use it for no item.
    EXPECT_GT(*ids.begin(), 0u);
    EXPECT_LT(*ids.rbegin(), 4096u);
    EXPECT_EQ(ConstCostumeGetBodyItem(15, 3, 0), 2801u);
    EXPECT_EQ(ConstCostumeFindBody(2801, 0), 15u);
    // Pairs of hat set and item id for index 0, checked in both directions. Changing one of these
    // ids in the table also affects the composites that look for it.
    const u32 hats[][2] = {{10, 2784}, {12, 2795}, {13, 2804}, {16, 3548}, {17, 3668}};
    for (const auto& hat : hats) {
        EXPECT_EQ(ConstCostumeGetHatItem(hat[0], 0), hat[1]);
        EXPECT_EQ(ConstCostumeFindHat(hat[1], 0), hat[0]);
    }
    // The sets hold no profession-10 row.
    EXPECT_EQ(ConstCostumeGetHatItem(1, 10), 0u);
    // The item getter answers 0 for index 10, so a lookup of item 0 there must not take that
    // answer for a match.
    EXPECT_EQ(ConstCostumeFindBody(0, 10), 0u);
}

TEST(ConstItem, CompositeLayout) {
    const u32 components[] = {8, 8, 8, 3, 6, 4, 5, 7, 7, 7, 0, 0, 2, 2, 6, 3, 4, 2, 5, 1};
    for (u32 type = 0; type < 20; ++type)
        EXPECT_EQ(ConstCompositeGetComponent(type), components[type]) << type;
    // Width and height by blit id. The last three are 0 by 0, so no proper rectangle could fit in
    // them.
    const u32 dims[CONST_TEX_BLITIDS][2] = {{512, 256}, {512, 512}, {256, 128}, {0, 0}, {0, 0}, {0, 0}};
    const u32 formats[CONST_TEX_BLITIDS] = {15, 19, 19, 27, 27, 27};
    for (u32 blit = 0; blit < CONST_TEX_BLITIDS; ++blit) {
        EXPECT_EQ(ConstCompositeGetDims(blit)[0], dims[blit][0]);
        EXPECT_EQ(ConstCompositeGetDims(blit)[1], dims[blit][1]);
        EXPECT_EQ(ConstCompositeGetFormat(blit), formats[blit]);
    }
    // Every profession and sex has a place for each component: the body's in
    // the skin or armour texture, the emblem's in its own. Rectangles are
    // proper and inside their texture; a blit id without one has none.
    for (u32 profession = 0; profession < CHAR_PROFESSIONS; ++profession)
        for (u32 sex = 0; sex < CHAR_APPEARANCE_SEXES; ++sex)
            for (u32 component = 0; component < COMPOSITE_COMPONENTS; ++component) {
                SCOPED_TRACE(testing::Message() << profession << " " << sex << " " << component);
                u32 counts[CONST_TEX_BLITIDS] = {};
                for (u32 blit = 0; blit < CONST_TEX_BLITIDS; ++blit) {
                    const ConstCompositeEntry* rects = ConstCompositeGet(profession, sex, blit, component, &counts[blit]);
                    for (u32 k = 0; k < counts[blit]; ++k) {
                        // The words are left, top, right and bottom, with right and bottom
                        // exclusive: 0, 0, 512, 256 fills blit 0 exactly and passes, while a
                        // rectangle without width or height fails.
                        const u32* r = rects[k].words;
                        EXPECT_TRUE(r[0] < r[2] && r[1] < r[3] && r[2] <= dims[blit][0] && r[3] <= dims[blit][1])
                            << blit << ": " << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
                    }
                }
                EXPECT_EQ(counts[3] + counts[4] + counts[5], 0u);
                // Component 7 is the emblem, found in blit 2 alone. Any other component needs a
                // rectangle in blit 0 or 1, possibly in both, and none in blit 2.
                if (component == 7)
                    EXPECT_TRUE(counts[2] && !counts[0] && !counts[1]);
                else
                    EXPECT_TRUE((counts[0] || counts[1]) && !counts[2]);
            }
}

// gtest's death-test pattern is a regular expression; the quoted texts are not.
std::string Literal(const char* text) {
    std::string pattern = "Assertion: ";
    for (const char* c = text; *c; ++c) {
        // Puts a backslash before each special character: "slot < 4" stays as it is, while
        // "arrsize(s_colorInfo)" becomes "arrsize\(s_colorInfo\)".
        if (std::string("()[]{}.*+?^$|\\").find(*c) != std::string::npos)
            pattern += '\\';
        pattern += *c;
    }
    // The whitespace after the text keeps it from matching the start of a longer word, so "count"
    // does not accept "counter".
    return pattern + "[[:space:]]";
}

TEST(ConstItemDeathTest, BadArgumentsStopWithTheQuotedText) {
    // These two are static so that the lambdas below can use them without a capture; a capturing
    // lambda does not convert to a plain function pointer.
    static ColorShift shift;
    static u32 count;
    // Many calls use the first value past a limit, others a zero or null. For costume sets, 0
    // fails the same check as 60: set - 1 wraps to the largest u32, so one comparison covers both
    // ends.
    const struct {
        const char* text;
        void (*call)();
    } cases[] = {
        {"chapter", [] { ConstItemGetStarter(0, 1, 0, nullptr); }},
        {"chapter <= MISSION_CHAPTER_COUNT", [] { ConstItemGetStarter(6, 1, 0, nullptr); }},
        {"type < ITEM_STARTER_TYPES", [] { ConstItemGetStarter(1, 1, 6, nullptr); }},
        {"profession < CHAR_PROFESSIONS", [] { ConstItemGetStarter(1, 11, 0, nullptr); }},
        {"unlockIndex < ITEM_PVP_UNLOCK_COUNT", [] { ConstItemPvpGetUnlock(ITEM_PVP_UNLOCK_COUNT); }},
        {"material < ITEM_MATERIALS", [] { ConstItemGetColorData(0, ITEM_MATERIALS); }},
        {"index < arrsize(s_store)", [] { ConstStoreGet(101); }},
        {"category < s_categories", [] { ConstStoreGetCategory(2); }},
        {"race < arrsize(s_colorInfo)", [] { ConstColorHairGet(4, 0, 1, nullptr); }},
        {"profession < arrsize(s_colorInfo[0])", [] { ConstColorSkinGet(0, 0, 11, nullptr); }},
        {"set - 1 < COSTUME_BODY_COUNT", [] { ConstCostumeGetBodyValue(0); }},
        {"set - 1 < COSTUME_HAT_COUNT", [] { ConstCostumeGetHatItem(60, 0); }},
        {"slot < 4", [] { ConstCostumeGetBodyItem(1, 4, 0); }},
        {"count", [] { ConstCompositeGet(1, 0, 0, 0, nullptr); }},
        {"blitId < MODEL_NUM_TEX_BLITIDS", [] { ConstCompositeGet(1, 0, CONST_TEX_BLITIDS, 0, &count); }},
        {"colorId", [] { ConstColorGetTeamColorShift(0); }},
        {"packed < 256", [] { ConstColorGuildUnpack(256); }},
        {"colorGuild.brightness < COLOR_COUNT_GUILD_BRIGHTNESS", [] { ConstColorGuildPack({0, 16}); }},
        {"color.colorId < COLOR_COUNT_GUILD", [] { ConstColorGetGuildShift({16, 0}, &shift); }},
        {"shift", [] { ConstItemColorUnpack(0x12, ITEM_COLOR_FLAG_DYE, 0, nullptr); }},
    };
    // Each call dies in a child process, so the loop goes on to the next case after an assertion
    // has stopped the program there.
    for (const auto& c : cases)
        EXPECT_DEATH(c.call(), Literal(c.text)) << c.text;
}

}  // namespace
