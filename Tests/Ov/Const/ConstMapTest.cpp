// The map records, world lists, world-map tiles, observer names and guild
// images.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Fakes/FakeText.h"
#include "Ov/Const/Const.h"

namespace {

using TileGetter = const u32* (*)(u32 world, ConstTile tile);

// Ties a tile getter to the two fields of the world record that give its grid size, so that one
// loop can check the three layers alike.
struct Layer {
    const char* name;
    TileGetter get;
    // Pointers to members name a field without an object; the test applies them to each world's
    // record in turn.
    u32 ConstWorld::* cx;
    u32 ConstWorld::* cy;
};

// The order must match the rows of the lengths table in the test below, as both are read with the
// same layer index.
const Layer LAYERS[] = {
    {"chunk", ConstWorldMapGetChunk, &ConstWorld::chunkCX, &ConstWorld::chunkCY},
    {"parchment", ConstWorldMapGetParchment, &ConstWorld::parchmentCX, &ConstWorld::parchmentCY},
    {"satellite", ConstWorldMapGetSatellite, &ConstWorld::satelliteCX, &ConstWorld::satelliteCY},
};

TEST(ConstMap, TilesAreRowOrderListsOfTheWorldsSize) {
    // The Part's list lengths, world 0 to 6 of each layer.
    const u32 lengths[3][7] = {{512, 32, 192, 32, 192, 32, 128}, {32, 2, 12, 8, 12, 8, 8}, {8, 2, 4, 2, 4, 2, 8}};
    for (u32 layer = 0; layer < 3; ++layer) {
        for (u32 world = 0; world < WORLDS; ++world) {
            SCOPED_TRACE(testing::Message() << LAYERS[layer].name << " world " << world);
            const ConstWorld& data = *ConstWorldGet(world);
            const u32 cx = data.*LAYERS[layer].cx, cy = data.*LAYERS[layer].cy;
            // Worlds from 7 on have no tile list in any layer, whatever counts their records hold:
            // world 8 has a satelliteCY of 2 and still gets null. Skipping them also keeps the
            // arithmetic below away from null pointers.
            if (world >= 7) {
                EXPECT_EQ(LAYERS[layer].get(world, {0, 0}), nullptr);
                continue;
            }
            EXPECT_EQ(cx * cy, lengths[layer][world]);
            const u32* first = LAYERS[layer].get(world, {0, 0});
            // The getter returns a pointer into the layer's list, so a difference of pointers is a
            // tile's place in it. The last tile must sit at the product of the sizes less one.
            EXPECT_EQ(LAYERS[layer].get(world, {cx - 1, cy - 1}) - first, (ptrdiff_t)(cx * cy - 1));
            // With a single row, y = 1 would be out of range and stop the program on the getter's
            // assertion.
            if (cy > 1) {
                EXPECT_EQ(LAYERS[layer].get(world, {0, 1}) - first, (ptrdiff_t)cx);
            }
        }
    }
    // World 0 has 16 by 32 chunks, so tile 15, 31 lies at 31 * 16 + 15 = 511.
    EXPECT_EQ(ConstWorldMapGetChunk(0, {15, 31}) - ConstWorldMapGetChunk(0, {0, 0}), 511);
}

// Samples from the first, the last and one other row, enough to notice rows that moved or fields
// that changed places.
TEST(ConstMap, WorldRows) {
    const ConstWorld& first = *ConstWorldGet(0);
    EXPECT_EQ(first.size512, 512u);
    EXPECT_EQ(first.bottom, 9216u);
    const ConstWorld& last = *ConstWorldGet(8);
    EXPECT_EQ(last.left, 416u);
    EXPECT_EQ(last.satelliteCY, 2u);
    EXPECT_EQ(ConstWorldGet(6)->value, 4u);
}

TEST(ConstMap, WorldListsHoldEveryMapOnceInItsOwnWorld) {
    // The counts add up to 880, which MISSIONS must equal for the final check to hold. Moving a
    // map to another world changes two of these numbers.
    const u32 counts[] = {362, 20, 168, 183, 123, 24};
    std::set<u32> seen;
    for (u32 world = 0; world < std::size(counts); ++world) {
        u32 count = 0;
        const u32* maps = ConstMissionGetWorldMissions(world, &count);
        // Stops the test on a wrong length, because the loop below trusts the count when it reads
        // the list.
        ASSERT_EQ(count, counts[world]);
        for (u32 i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "world " << world << " map " << maps[i]);
            // An assertion that ends the test, since the record getter returns null for an id past
            // the table and the last check in this loop dereferences its result.
            ASSERT_LT(maps[i], MISSIONS);
            // The set is shared by the worlds, so a map listed in two of them fails as well as one
            // listed twice in the same world.
            EXPECT_TRUE(seen.insert(maps[i]).second);
            EXPECT_EQ(ConstMissionGetClientData(maps[i])->words[CONST_MISSION_WORD_WORLD], world);
        }
    }
    EXPECT_EQ(seen.size(), (size_t)MISSIONS);
}

TEST(ConstMap, RecordsStayInTheirBounds) {
    u32 valueFour = 0, numbered = 0;
    std::set<u32> numbers;
    for (u32 map = 0; map < MISSIONS; ++map) {
        SCOPED_TRACE(testing::Message() << "map " << map);
        const u32* w = ConstMissionGetClientData(map)->words;
        // The map's world belongs to its chapter.
        const ConstChapterData& chapter = *ConstMissionGetChapterData(w[CONST_MISSION_WORD_CHAPTER]);
        // std::find returns the end pointer when the world is not in the chapter's list, so
        // inequality with the end means found.
        EXPECT_NE(std::find(chapter.worlds, chapter.worlds + chapter.worldCount, w[CONST_MISSION_WORD_WORLD]),
                  chapter.worlds + chapter.worldCount);
        EXPECT_LT(w[CONST_MISSION_WORD_REGION], 25u);
        EXPECT_LT(w[CONST_MISSION_WORD_TYPE], 22u);
        EXPECT_GE(w[CONST_MISSION_WORD_PARTY_A], 1u);
        EXPECT_LE(w[CONST_MISSION_WORD_PARTY_A], 8u);
        EXPECT_GE(w[CONST_MISSION_WORD_PARTY_B], 1u);
        EXPECT_LE(w[CONST_MISSION_WORD_PARTY_B], 12u);
        // MAP_NONE itself is allowed here, as the largest value. The next check keeps a map from
        // being its own successor.
        EXPECT_LE(w[CONST_MISSION_WORD_SUCCESSOR], MAP_NONE);
        EXPECT_NE(w[CONST_MISSION_WORD_SUCCESSOR], map);
        EXPECT_LE(w[27], 24u);
        EXPECT_LE(w[28], 11u);
        const ConstWorld& world = *ConstWorldGet(w[CONST_MISSION_WORD_WORLD]);
        // Positions are absolute and the world's rectangle is half open: a map may lie on the left
        // or top edge but not on the right or bottom one.
        EXPECT_GE(w[CONST_MISSION_WORD_POS_X], world.left);
        EXPECT_LT(w[CONST_MISSION_WORD_POS_X], world.right);
        EXPECT_GE(w[CONST_MISSION_WORD_POS_Y], world.top);
        EXPECT_LT(w[CONST_MISSION_WORD_POS_Y], world.bottom);
        valueFour += w[8] == 4;
        EXPECT_TRUE(w[8] == 1 || w[8] == 4);
        // Zero means that the map has no number. The counter and the set are kept side by side so
        // that a repeated number shows up as a difference between them.
        if (w[10]) {
            ++numbered;
            numbers.insert(w[10]);
        }
        EXPECT_TRUE(w[12] == 1 || w[12] == 20);
    }
    EXPECT_EQ(valueFour, 1u);
    EXPECT_EQ(numbered, 18u);
    EXPECT_EQ(numbers.size(), 18u);
    // Eighteen distinct numbers, none of them zero, with 18 as the largest can only be 1 to 18
    // without a gap.
    EXPECT_EQ(*numbers.rbegin(), 18u);
    // Ids come from servers: no record past the table.
    EXPECT_EQ(ConstMissionGetClientData(MISSIONS), nullptr);
    // Unlike the world and chapter getters, which assert on a bad index, this one must answer null
    // even for the largest u32.
    EXPECT_EQ(ConstMissionGetClientData(0xFFFFFFFF), nullptr);
}

TEST(ConstMap, DemoMapsKeepTheirPicturesAndSummaryLocation) {
    const u32 pictures[] = {0, 1, 2};
    for (u32 map = 1; map <= 3; ++map) {
        const u32* w = ConstMissionGetClientData(map)->words;
        EXPECT_EQ(w[CONST_MISSION_WORD_WORLD], 0u);
        EXPECT_EQ(w[CONST_MISSION_WORD_LOADING_PICTURE], pictures[map - 1]);
        EXPECT_FALSE(w[CONST_MISSION_WORD_FLAGS] & CONST_MISSION_FLAG_NO_SUMMARY_LOCATION);
    }
}

TEST(ConstMap, ChapterRows) {
    const ConstChapterData& first = *ConstMissionGetChapterData(0);
    // Comparing whole vectors fixes the order as well as the contents, so chapter 0 must list
    // world 3 before world 0.
    EXPECT_EQ(std::vector<u32>(first.mapIds, first.mapIds + 3), (std::vector<u32>{248, 315, 280}));
    EXPECT_EQ(std::vector<u32>(first.worlds, first.worlds + first.worldCount), (std::vector<u32>{3, 0}));
    const ConstChapterData& later = *ConstMissionGetChapterData(5);
    // A chapter can have fewer than three map ids; an unused place holds MAP_NONE.
    EXPECT_EQ(later.mapIds[2], MAP_NONE);
    EXPECT_EQ(std::vector<u32>(later.worlds, later.worlds + later.worldCount), (std::vector<u32>{0, 2, 4}));
    EXPECT_EQ(ConstChapterGetTextA(5), 72577u);
    EXPECT_EQ(ConstChapterGetName(0), 2154u);
    EXPECT_EQ(ConstChapterGetName(3), 40927u);
}

TEST(ConstMap, ObserverNamesAndEntries) {
    // The samples sit on the edges of the index ranges: 1 and 13, 14 and 24, then 100 to 102.
    // Index 0, the gap from 25 to 99 and anything from 103 up get the fallback text 100298 instead
    // of an assertion.
    const std::pair<u32, u32> names[] = {{0, 100298},  {1, 2684},    {13, 2696},  {14, 34457}, {15, 59961},
                                         {20, 59966},  {24, 59962},  {25, 100298}, {99, 100298}, {100, 2697},
                                         {101, 2698},  {102, 31743}, {103, 100298}, {0xFFFFFFFF, 100298}};
    for (const auto& [index, text] : names)
        EXPECT_EQ(ConstObserveGetName(index), text) << index;
    EXPECT_EQ(ConstObserveGetCategoryName(9), 69104u);
    EXPECT_EQ(ConstTournamentGetTicketName(1), 75506u);
    EXPECT_EQ(ConstTournamentGetTicketName(31), 81921u);

    // The literals are split after \x100 because a hex escape takes in as many hex digits as
    // follow, and would swallow the text id.
    const std::pair<u32, const char16_t*> entries[] = {
        {0, u"\x100" u"73504[1:7][2:3]"}, {1, u"\x100" u"73499[1:7][2:3]"}, {2, u"\x100" u"73500[1:7][2:3]"},
        {3, u"\x100" u"73501[1:7][2:3]"}, {4, u"\x100" u"73497[1:7][2:3]"}, {5, u"\x100" u"73496[1:7][2:3]"},
    };
    for (const auto& [kind, text] : entries) {
        // The middle word picks the text, and the outer two become its parameters 1 and 2, here 7
        // and 3.
        const u32 entry[3] = {7, kind, 3};
        EXPECT_EQ(std::u16string(ConstObserveFormatEntry(entry)), text) << kind;
    }
}

TEST(ConstMap, GuildPricesAndImages) {
    // Both start at 1, so the zero expected in second shows that the call writes it.
    u32 price = 1, second = 1;
    EXPECT_EQ(ConstGuildGetServicePrice(2, &price, &second), 100000u);
    EXPECT_EQ(price, 100000u);
    EXPECT_EQ(second, 0u);
    ConstGuildGetServicePrice(14, &price, &second);
    EXPECT_EQ(price, 10000u);

    EXPECT_EQ(ConstGuildGetEmblemCount(), 174u);
    EXPECT_EQ(ConstGuildGetValidEmblemCount(), 172u);
    // Emblem indexes wrap at the full count of 174, not at the valid count of 172, so 174 leads
    // back to emblem 0.
    EXPECT_EQ(ConstGuildGetEmblemFileId(174), ConstGuildGetEmblemFileId(0));
    EXPECT_EQ(ConstGuildGetEmblemFileId(173) - ConstGuildGetEmblemFileId(0), 173);
    EXPECT_EQ(ConstGuildGetImagePairCount(), 9u);
    EXPECT_EQ(ConstGuildGetImagePair(9), ConstGuildGetImagePair(0));
    // Each pair takes two places in the list, so pair 8 starts 16 places after pair 0.
    EXPECT_EQ(ConstGuildGetImagePair(8) - ConstGuildGetImagePair(0), 16);
    EXPECT_EQ(ConstGuildGetImageCount(), 32u);
    EXPECT_EQ(ConstGuildGetImage(32), ConstGuildGetImage(0));
    EXPECT_NE(ConstGuildGetImage(31), ConstGuildGetImage(0));
}

TEST(ConstMapDeathTest, IndicesPastTheTables) {
    u32 count = 0, price = 0, second = 0;
    // Here the patterns go to gtest unchanged, so the parentheses carry their backslashes in the
    // table itself. Each tile case breaks one coordinate and keeps the other at 0, which shows
    // which check stopped it.
    const std::pair<void (*)(), const char*> cases[] = {
        {[] { ConstWorldMapGetChunk(0, {16, 0}); }, "chunk.x < worldData.chunkCX"},
        {[] { ConstWorldMapGetChunk(0, {0, 32}); }, "chunk.y < worldData.chunkCY"},
        {[] { ConstWorldMapGetParchment(1, {1, 0}); }, "parchment.x < worldData.parchmentCX"},
        {[] { ConstWorldMapGetSatellite(6, {0, 4}); }, "satellite.y < worldData.satelliteCY"},
        {[] { ConstWorldMapGetSatellite(9, {0, 0}); }, "world < WORLDS"},
        {[] { ConstWorldGet(9); }, "index < arrsize\\(s_worldData\\)"},
        {[] { ConstMissionGetChapterData(6); }, "index < arrsize\\(s_missionChapterData\\)"},
        {[] { ConstChapterGetTextA(6); }, "chapter < CHAPTERS"},
        {[] { ConstChapterGetName(6); }, "chapter < CHAPTERS"},
        {[] { ConstObserveGetCategoryName(10); }, "category < arrsize\\(s_categoryName\\)"},
        {[] { ConstTournamentGetTicketName(32); }, "ticketType < arrsize\\(s_ticketName\\)"},
    };
    for (const auto& [call, text] : cases)
        EXPECT_DEATH(call(), text);
    // These two calls need local variables for their outputs, which the captureless lambdas of the
    // table could not reach.
    EXPECT_DEATH(ConstMissionGetWorldMissions(6, &count), "index < arrsize\\(s_worldMissions\\)");
    EXPECT_DEATH(ConstGuildGetServicePrice(15, &price, &second), "service < GUILD_SERVICES");
}

}  // namespace
