// The maps' chapters and worlds, the world-map tiles, observer and ticket
// names, guild service prices and guild images.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Private/ConstMapData.h"

namespace {

// Answers index lookups from constant tables, handing back either a text id or a pointer into the
// table itself. Most getters assert their index. The guild image getters fall back to entry 0
// instead, and observer names fall back to a "none" id. The three world-map getters share one
// helper, which takes its bounds and row width from the world's record and then picks a file from
// that layer's list. No getter keeps state, so calls can come in any order.
constexpr u32 s_chapterWorlds0[] = {3, 0};
constexpr u32 s_chapterWorlds1[] = {0, 1};
constexpr u32 s_chapterWorlds2[] = {2};
constexpr u32 s_chapterWorlds3[] = {4, 5};
constexpr u32 s_chapterWorldsLater[] = {0, 2, 4};

// The number before each world list is that list's length, written by hand because the pointer
// carries none. Change both together, or a reader that trusts the count runs past the list. The
// last two chapters share one list, so an edit to it reaches both.
constexpr ConstChapterData s_missionChapterData[] = {
    {{248, 315, 280}, 2, s_chapterWorlds0},           {{55, 316, 148}, 2, s_chapterWorlds1},
    {{194, 317, 416}, 1, s_chapterWorlds2},           {{449, 498, 514}, 2, s_chapterWorlds3},
    {{MAP_NONE, MAP_NONE, MAP_NONE}, 3, s_chapterWorldsLater}, {{MAP_NONE, MAP_NONE, MAP_NONE}, 3, s_chapterWorldsLater},
};

constexpr u32 s_chapterTextA[] = {41844, 41845, 41846, 41847, 57896, 72577};
constexpr u32 s_chapterName[] = {2154, 40923, 40925, 40927, 57898, 72579};
// The text getters check against CHAPTERS and not the array sizes, so a table that is too short
// must fail here and not be read past its end.
static_assert(std::size(s_missionChapterData) == CHAPTERS && std::size(s_chapterTextA) == CHAPTERS &&
              std::size(s_chapterName) == CHAPTERS);

// Tile takes its bounds and its row width from these records, so changing a tile dimension also
// changes which file each coordinate selects. Rows 0 and 7 are equal, as are rows 3 and 8.
constexpr ConstWorld s_worldData[] = {
    {1, 16, 32, 4, 8, 512, 2, 4, 0, 0, 8192, 9216},     {1, 4, 8, 1, 2, 512, 1, 2, 286, 190, 1536, 1440},
    {2, 16, 12, 4, 3, 512, 2, 2, 0, 0, 6144, 4608},     {0, 4, 8, 2, 4, 512, 1, 2, 416, 256, 1632, 1280},
    {3, 16, 12, 4, 3, 512, 2, 2, 0, 0, 6144, 4608},     {3, 4, 8, 2, 4, 512, 1, 2, 384, 0, 1664, 960},
    {4, 8, 16, 2, 4, 512, 2, 4, 0, 0, 4096, 3072},      {1, 16, 32, 4, 8, 512, 2, 4, 0, 0, 8192, 9216},
    {0, 4, 8, 2, 4, 512, 1, 2, 416, 256, 1632, 1280},
};
static_assert(std::size(s_worldData) == WORLDS);

constexpr u32 s_categoryName[] = {2663, 2664, 2665, 2666, 2667, 2668, 2669, 65454, 69103, 69104};
// Observer names of indices 1 to 24, then of 100 to 102.
constexpr u32 s_observeName[] = {2684,  2685,  2686,  2687,  2688,  2689,  2690,  2691,
                                 2692,  2693,  2694,  2695,  2696,  34457, 59961, 59960,
                                 59959, 59958, 59957, 59966, 59965, 59964, 59963, 59962};
constexpr u32 s_observeNameHigh[] = {2697, 2698, 31743};
// Indices 25 to 99 lie between the two name tables and have no name.
constexpr u32 OBSERVE_HIGH_FIRST = 100;

constexpr u32 s_ticketName[] = {59135, 75506, 81892, 81893, 81894, 81895, 81896, 81897, 81898, 81899, 81900,
                                81901, 81902, 81903, 81904, 81905, 81906, 81907, 81908, 81909, 81910, 81911,
                                81912, 81913, 81914, 81915, 81916, 81917, 81918, 81919, 81920, 81921};
static_assert(std::size(s_ticketName) == 32);

constexpr u32 s_guildServicePrice[] = {1000,  10000, 100000, 50000, 100000, 100000, 25000, 50000,
                                       100000, 10000, 25000, 10000, 10000,  10000,  10000};
static_assert(std::size(s_guildServicePrice) == GUILD_SERVICES);

// Guild emblems past these are kept for guilds that chose them but not offered.
constexpr u32 UNOFFERED_EMBLEMS = 2;

// The values index the first dimension of s_worldTiles, so their order must match the order of the
// layers there.
enum Layer : u32 { LAYER_CHUNK, LAYER_PARCHMENT, LAYER_SATELLITE };

// Worlds past the tiled ones have no tiles: null. The texts name the layer's
// bounds in the assertions.
const u32* Tile(Layer layer, u32 world, ConstTile tile, u32 ConstWorld::*cxOf, u32 ConstWorld::*cyOf,
                const char* xText, const char* yText) {
    ASSERTMSG(world < WORLDS, "world < WORLDS");
    // A world from CONST_TILE_WORLDS up to WORLDS - 1 is valid but has no tiles, so callers must
    // be ready for null.
    if (world >= CONST_TILE_WORLDS)
        return nullptr;
    const u32 cx = s_worldData[world].*cxOf;
    // Without this check a large x would slide into a later row: at width 4, tile {5, 0} gives
    // offset 5, which is tile {1, 1}.
    ASSERTMSG(tile.x < cx, xText);
    ASSERTMSG(tile.y < s_worldData[world].*cyOf, yText);
    const ConstTileList& files = s_worldTiles[layer][world];
    // Files are stored row by row: at width 4, tile {3, 2} is file 3 + 2 * 4 = 11.
    const u32 offset = tile.x + tile.y * cx;
    // The file list has a count of its own, apart from the world's dimensions, so a list shorter
    // than the grid is caught here.
    ASSERTMSG(offset < files.count, "offset < files.count");
    return &files.files[offset];
}

}  // namespace

const ConstChapterData* ConstMissionGetChapterData(u32 chapter) {
    ASSERTMSG(chapter < std::size(s_missionChapterData), "index < arrsize(s_missionChapterData)");
    return &s_missionChapterData[chapter];
}

const u32* ConstMissionGetWorldMissions(u32 world, u32* count) {
    ASSERTMSG(world < std::size(s_worldMissions), "index < arrsize(s_worldMissions)");
    *count = s_worldMissions[world].count;
    return s_worldMissions[world].mapIds;
}

u32 ConstChapterGetTextA(u32 chapter) {
    ASSERTMSG(chapter < CHAPTERS, "chapter < CHAPTERS");
    return s_chapterTextA[chapter];
}

u32 ConstChapterGetName(u32 chapter) {
    ASSERTMSG(chapter < CHAPTERS, "chapter < CHAPTERS");
    return s_chapterName[chapter];
}

const ConstWorld* ConstWorldGet(u32 world) {
    ASSERTMSG(world < std::size(s_worldData), "index < arrsize(s_worldData)");
    return &s_worldData[world];
}

// The layer, the two members and the two texts must all name the same layer, since Tile cannot
// tell when they differ.
const u32* ConstWorldMapGetChunk(u32 world, ConstTile chunk) {
    return Tile(LAYER_CHUNK, world, chunk, &ConstWorld::chunkCX, &ConstWorld::chunkCY, "chunk.x < worldData.chunkCX",
                "chunk.y < worldData.chunkCY");
}

const u32* ConstWorldMapGetParchment(u32 world, ConstTile parchment) {
    return Tile(LAYER_PARCHMENT, world, parchment, &ConstWorld::parchmentCX, &ConstWorld::parchmentCY,
                "parchment.x < worldData.parchmentCX", "parchment.y < worldData.parchmentCY");
}

const u32* ConstWorldMapGetSatellite(u32 world, ConstTile satellite) {
    return Tile(LAYER_SATELLITE, world, satellite, &ConstWorld::satelliteCX, &ConstWorld::satelliteCY,
                "satellite.x < worldData.satelliteCX", "satellite.y < worldData.satelliteCY");
}

u32 ConstObserveGetCategoryName(u32 category) {
    ASSERTMSG(category < std::size(s_categoryName), "category < arrsize(s_categoryName)");
    return s_categoryName[category];
}

u32 ConstObserveGetName(u32 index) {
    // The subtraction is unsigned, so index 0 wraps to 4294967295 and fails the test without a
    // check of its own. Index 1 reads slot 0, text 2684.
    if (index - 1 < std::size(s_observeName))
        return s_observeName[index - 1];
    // Indices below 100 wrap to huge values and fall through to the "none" id, while 101 reads
    // slot 1, text 2698.
    if (index - OBSERVE_HIGH_FIRST < std::size(s_observeNameHigh))
        return s_observeNameHigh[index - OBSERVE_HIGH_FIRST];
    return CONST_TEXT_ID_NONE;
}

const wchar* ConstObserveFormatEntry(const u32 entry[3]) {
    // The kind sits in the middle of the entry: {7, 2, 9} is kind 2 with the values 7 and 9.
    return ConstTournamentGetScheduleText(entry[1], entry[0], entry[2]);
}

const wchar* ConstTournamentGetScheduleText(u32 scheduleKind, u32 value1, u32 value2) {
    constexpr TextId KIND_TEXTS[] = {73504, 73499, 73500, 73501, 73497};
    constexpr TextId OTHER_KIND_TEXT = 73496;
    // Kinds 0 to 4 have texts of their own. Any higher kind shares one text, so an unknown kind
    // still formats.
    const TextId text = scheduleKind < std::size(KIND_TEXTS) ? KIND_TEXTS[scheduleKind] : OTHER_KIND_TEXT;
    return TextFormat(text, TEXT_PARAM_NUM1, value1, TEXT_PARAM_NUM2, value2, TEXT_PARAM_END);
}

u32 ConstTournamentGetTicketName(u32 ticketType) {
    ASSERTMSG(ticketType < std::size(s_ticketName), "ticketType < arrsize(s_ticketName)");
    return s_ticketName[ticketType];
}

u32 ConstGuildGetServicePrice(u32 service, u32* price, u32* second) {
    ASSERTMSG(service < GUILD_SERVICES, "service < GUILD_SERVICES");
    *price = s_guildServicePrice[service];
    *second = 0;
    // The price goes out both ways, as the result and through the pointer. The second value is 0
    // for every service.
    return *price;
}

u32 ConstGuildGetEmblemCount() {
    return CONST_GUILD_EMBLEMS;
}

u32 ConstGuildGetValidEmblemCount() {
    // Only the count shrinks: ConstGuildGetEmblemFileId still accepts the last two emblems, so
    // guilds that have them keep their image.
    return CONST_GUILD_EMBLEMS - UNOFFERED_EMBLEMS;
}

const u32* ConstGuildGetEmblemFileId(u32 emblem) {
    // An emblem out of range shows emblem 0 and raises no assertion.
    return &s_guildEmblems[emblem < CONST_GUILD_EMBLEMS ? emblem : 0];
}

u32 ConstGuildGetImagePairCount() {
    return CONST_GUILD_IMAGE_PAIRS;
}

const u32* ConstGuildGetImagePair(u32 index) {
    return s_guildImagePairs[index < CONST_GUILD_IMAGE_PAIRS ? index : 0];
}

u32 ConstGuildGetImageCount() {
    return CONST_GUILD_IMAGES;
}

const u32* ConstGuildGetImage(u32 index) {
    return &s_guildImages[index < CONST_GUILD_IMAGES ? index : 0];
}
