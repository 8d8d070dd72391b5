// The maps description to its table source: the map records, the world lists,
// the world-map tiles and the guild images.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Tools/ConstData/ConstData.h"

namespace {

// Filler tables of ConstDataHash.
enum : u32 {
    // The table number is part of the key of each filler value, next to row and field. Distinct
    // numbers keep the shuffle, the records and the tile ids from sharing keys, and changing one
    // changes the filler drawn under it.
    TABLE_ORDER = 0x4D00,
    TABLE_RECORD = 0x4D01,
    TABLE_TILE = 0x4D02,
};

// Words 0 to 30 of a record. Record also draws with field numbers 31 to 36; these have no word of
// their own and serve extra rolls.
constexpr u32 WORDS = 31;

// Ends the process with status 1 from wherever it is called, so no maps source is written. The
// skills source comes earlier in main's list and may already be on disk.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "OvConstData: Maps.txt: %s\n", what.c_str());
    std::exit(1);
}

// Builds the name of a numbered entry: ("world_rect", 2) gives "world_rect_2".
std::string Key(const char* name, size_t index) {
    return std::string(name) + "_" + std::to_string(index);
}

// Each map's world: the pinned maps first, then the rest in a fixed shuffled
// order filling the worlds' counts.
std::vector<u32> AssignWorlds(const ConstDataDesc& desc, u32 maps, const std::vector<u32>& counts) {
    // Marks a map that has no world yet; real worlds are indices into counts.
    constexpr u32 NONE = ~0u;
    std::vector<u32> world(maps, NONE);
    // Free places per world, counted down by the pins first and by the shuffled maps after them.
    std::vector<u32> left = counts;
    for (size_t w = 0; w < counts.size(); ++w) {
        if (!desc.Has(Key("world_pins", w)))
            continue;
        for (u32 map : desc.U32s(Key("world_pins", w))) {
            // The range test comes first because it guards the index into world. The other two
            // reject a map that is pinned twice and a world that has no place left.
            if (map >= maps || world[map] != NONE || !left[w])
                Fail("world_pins_" + std::to_string(w) + ": map " + std::to_string(map));
            world[map] = (u32)w;
            --left[w];
        }
    }
    std::vector<u32> order;
    for (u32 map = 0; map < maps; ++map)
        if (world[map] == NONE)
            order.push_back(map);
    // Equal hashes fall back to the map number, so the order is total and does not depend on how
    // std::sort treats ties.
    std::sort(order.begin(), order.end(), [](u32 a, u32 b) {
        const u32 ha = ConstDataHash(TABLE_ORDER, a, 0), hb = ConstDataHash(TABLE_ORDER, b, 0);
        return ha != hb ? ha < hb : a < b;
    });
    // Worlds are filled in ascending order, each with as many shuffled maps as its pins left room
    // for. With counts {3, 2}, five maps and map 4 pinned to world 0, two shuffled maps go to
    // world 0 and the last two to world 1.
    size_t next = 0;
    for (size_t w = 0; w < counts.size(); ++w)
        for (; left[w]; --left[w])
            world[order[next++]] = (u32)w;
    if (next != order.size())
        Fail("world_counts do not add up to maps");
    return world;
}

// Fills one map's words. worldMaps lists the maps of the same world and holds at least this map,
// so a successor can be drawn from it. ConstDataWriteMaps later overwrites some words of the
// numbered and demo maps.
std::vector<u32> Record(const ConstDataDesc& desc, u32 map, u32 world, const std::vector<u32>& worldMaps) {
    // The key is the map and the field, not a running state, so adding or skipping a draw leaves
    // the other values as they were. The field is usually the index of the word being filled.
    const auto pick = [map](u32 field, u32 low, u32 high) { return ConstDataPick(TABLE_RECORD, map, field, low, high); };
    const std::vector<u32> chapters = desc.U32s(Key("world_chapters", world));
    const std::vector<u32> rect = desc.U32s(Key("world_rect", world));
    std::vector<u32> words(WORDS);
    words[0] = chapters[pick(0, 0, (u32)chapters.size() - 1)];
    words[1] = world;
    words[2] = pick(2, 0, desc.U32("regions") - 1);
    // A map whose type the game fixes (the demo's) names it; the rest are filler.
    words[3] = desc.Has(Key("map_type", map)) ? desc.U32(Key("map_type", map)) : pick(3, 0, desc.U32("types") - 1);
    // A few flag bits; the summary-location bit on about one map in eight.
    words[4] = ConstDataHash(TABLE_RECORD, map, 4) & 0x0F3Fu;
    if (pick(31, 0, 7))
        words[4] &= ~desc.U32("flag_summary_location");
    words[5] = desc.U32("map_file_base") + map;
    words[6] = pick(6, 1, desc.U32("party_a_max"));
    // The lower bound is word 6 while that is below party_b_max: 4 with a maximum of 8 draws from
    // 4 to 8. Otherwise the draw starts at 1.
    words[7] = pick(7, words[6] < desc.U32("party_b_max") ? words[6] : 1, desc.U32("party_b_max"));
    words[8] = map == desc.U32("value_four_map") ? 4 : 1;
    // A roll other than 0 takes the usual value. With 0 to 15, about fifteen maps in sixteen
    // repeat word 7 and the rest draw their own; the rolls from 0 to 19 below work alike.
    words[9] = pick(32, 0, 15) ? words[7] : pick(9, 1, desc.U32("party_b_max"));
    // Stays 0 except on the last numbered_maps maps of world 0, which ConstDataWriteMaps numbers
    // upwards from 1 once all records exist.
    words[10] = 0;
    words[11] = pick(33, 0, 19) ? 4 : pick(11, 1, 8);
    words[12] = pick(12, 0, 3) ? 1 : 20;
    words[13] = pick(34, 0, 19) ? 20 : pick(13, 1, 19);
    words[14] = pick(35, 0, 19) ? 1453 : pick(14, 1, 1452);
    words[15] = 880;
    // About one map in successor_share gets a successor from its own world. A map that draws
    // itself keeps the value set above.
    if (!pick(15, 0, desc.U32("successor_share") - 1)) {
        const u32 successor = worldMaps[pick(36, 0, (u32)worldMaps.size() - 1)];
        if (successor != map)
            words[15] = successor;
    }
    const u32 left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    // The point lies inside the world's rectangle, right and bottom edges excluded. It must be
    // drawn before the boxes below, which use it as a bound.
    words[16] = pick(16, left, right - 1);
    words[17] = pick(17, top, bottom - 1);
    // Two boxes, in words 18 to 21 and 22 to 25, both drawn around the point. With a rectangle of
    // 10, 20, 110, 220 and the point 50, 90, left is 10 to 50, top 20 to 90, right 50 to 110 and
    // bottom 90 to 220.
    for (u32 r = 0; r < 2; ++r) {
        const u32 first = 18 + r * 4;
        words[first] = pick(first, left, words[16]);
        words[first + 1] = pick(first + 1, top, words[17]);
        words[first + 2] = pick(first + 2, words[16], right);
        words[first + 3] = pick(first + 3, words[17], bottom);
    }
    // Only a roll of 0 gives the map an image, about one in image_share; the others hold 0.
    words[26] = pick(26, 0, desc.U32("image_share") - 1) ? 0 : desc.U32("image_file_base") + map;
    words[27] = pick(27, 0, 24);
    words[28] = pick(28, 0, 11);
    words[29] = desc.U32("name_text_base") + map;
    words[30] = desc.U32("description_text_base") + map;
    return words;
}

// Writes one array definition of drawn ids, each base plus 0 to 0x7FFF. Nothing keeps the ids
// distinct; row is what sets one array's draws apart from another's.
std::string FileIds(const char* type, const char* name, u32 count, u32 table, u32 row, u32 base) {
    std::vector<u32> ids;
    for (u32 i = 0; i < count; ++i)
        ids.push_back(base + ConstDataPick(table, row, i, 0, 0x7FFF));
    return "const " + std::string(type) + " " + name + "[" + std::to_string(count) + "] = " + ConstDataList(ids) +
           ";\n";
}

}  // namespace

std::string ConstDataWriteMaps(const ConstDataDesc& desc) {
    std::string text = ConstDataPreamble("The maps tables.", {"Ov/Const/Private/ConstMapData.h"});
    const u32 maps = desc.U32("maps");
    const std::vector<u32> counts = desc.U32s("world_counts");
    const std::vector<u32> world = AssignWorlds(desc, maps, counts);
    // Filled in ascending map order, so each list is sorted; the numbering and the s_world arrays
    // below rely on that. The lists must be complete before the first Record call.
    std::vector<std::vector<u32>> worldMaps(counts.size());
    for (u32 map = 0; map < maps; ++map)
        worldMaps[world[map]].push_back(map);

    std::vector<std::vector<u32>> records;
    for (u32 map = 0; map < maps; ++map)
        records.push_back(Record(desc, map, world[map], worldMaps[world[map]]));
    // The numbered maps: 18 maps of the first world, numbered in map order.
    for (u32 n = 0; n < desc.U32("numbered_maps"); ++n)
        records[worldMaps[0][worldMaps[0].size() - 1 - n]][10] = desc.U32("numbered_maps") - n;
    // demo_maps, demo_pictures and demo_names are parallel: entry i of each belongs to the same
    // map. These values replace filler, so they are set after the records are built.
    const std::vector<u32> demos = desc.U32s("demo_maps");
    for (size_t i = 0; i < demos.size(); ++i) {
        std::vector<u32>& words = records[demos[i]];
        words[2] = desc.U32s("demo_pictures")[i];
        words[4] &= ~desc.U32("flag_summary_location");
        words[29] = desc.U32s("demo_names")[i];
    }
    // Row i is map i, since the records were pushed in map order.
    text += "const MissionClientData s_missionClientData[" + std::to_string(maps) + "] = {\n";
    for (const std::vector<u32>& words : records)
        text += "    {" + ConstDataList(words) + "},\n";
    text += "};\n\n";

    // Each world's maps, in map order.
    for (size_t w = 0; w < counts.size(); ++w)
        text += "static const u32 s_world" + std::to_string(w) + "[" + std::to_string(counts[w]) +
                "] = " + ConstDataList(worldMaps[w]) + ";\n";
    // counts[w] is also the length of s_world's list, because AssignWorlds fills each world to
    // exactly its count. The arrays have to be written first, as these rows name them.
    text += "const ConstWorldMissions s_worldMissions[" + std::to_string(counts.size()) + "] = {\n";
    for (size_t w = 0; w < counts.size(); ++w)
        text += "    {" + std::to_string(counts[w]) + ", s_world" + std::to_string(w) + "},\n";
    text += "};\n\n";

    // The tiles of each layer and world.
    const char* layers[] = {"chunk", "parchment", "satellite"};
    // Collected apart from text: the rows name the tile arrays, which go to text in the loop and
    // so stand before the table.
    std::string table = "const ConstTileList s_worldTiles[CONST_TILE_LAYERS][CONST_TILE_WORLDS] = {\n";
    for (u32 layer = 0; layer < 3; ++layer) {
        const std::vector<u32> tiles = desc.U32s(std::string(layers[layer]) + "_counts");
        table += "    {\n";
        for (u32 w = 0; w < tiles.size(); ++w) {
            const std::string name = "s_" + std::string(layers[layer]) + std::to_string(w);
            // Layer and world together make the row of the draws: layer 2, world 3 is row 0x203,
            // written as s_satellite3.
            text += "static " +
                    FileIds("u32", name.c_str(), tiles[w], TABLE_TILE, layer << 8 | w, desc.U32("tile_file_base"));
            table += "        {" + std::to_string(tiles[w]) + ", " + name + "},\n";
        }
        table += "    },\n";
    }
    text += table + "};\n\n";

    // The capes' textures, painted by the UI data: emblems and single images
    // (the patterns) each from their first id, 0 the "none" of each; shapes
    // in pairs (the cloth and its finish).
    const u32 emblems = desc.U32("guild_emblems"), pairs = desc.U32("guild_image_pairs");
    const u32 images = desc.U32("guild_images");
    // Both lists start with the 0 entry, so entry i holds the first id plus i - 1. Three emblems
    // from id 500 give {0, 500, 501}.
    std::vector<u32> emblemIds = {0}, imageIds = {0};
    for (u32 i = 1; i < emblems; ++i)
        emblemIds.push_back(desc.U32("guild_emblem_first") + i - 1);
    for (u32 i = 1; i < images; ++i)
        imageIds.push_back(desc.U32("guild_image_first") + i - 1);
    text += "const u32 s_guildEmblems[" + std::to_string(emblems) + "] = " + ConstDataList(emblemIds) + ";\n";
    // Pairs have no 0 entry in front: with guild_pair_first 700, pair 2 is 704 and 705.
    text += "const u32 s_guildImagePairs[" + std::to_string(pairs) + "][2] = {\n";
    for (u32 i = 0; i < pairs; ++i)
        text += "    " + ConstDataList({desc.U32("guild_pair_first") + 2 * i, desc.U32("guild_pair_first") + 2 * i + 1}) +
                ",\n";
    text += "};\n";
    text += "const u32 s_guildImages[" + std::to_string(images) + "] = " + ConstDataList(imageIds) + ";\n";
    return text;
}
