// The bloated path chunk read back: maps, numbering across maps, portal
// pairing, the prop table, the checksum flag, and the refusal of damaged
// chunks (every index, count and length is outside input).
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Path/Private/PathData.h"

namespace {

// Passed to each import in these tests. The four words differ so that a log line can show them in
// order: the PathGetProp test expects them as zero-padded hex.
const u32 IMPORT_GUID[4] = {0x11, 0x22, 0x33, 0x44};

// The plane picks the map a lookup runs on, so (150, 50) on plane 1 is found in the deck, map 1.
MapPoint ImportAt(float x, float y, u32 plane = 0) {
    return {x, y, plane, 0};
}

// The ground: a lower box with a box above it and one to its right; a deck
// (map 1) joined to the lower box's right side by a portal of id 7.
std::vector<PathTestMap> ImportGroundAndDeck() {
    PathTestMap ground;
    // The last two box arguments are the portals on its left and right sides, as indices into the
    // same map's portals; -1 means none. The third box spans x -100 to 0 and so touches the lower
    // box's left side.
    ground.trapezoids = {PathTestBox(0, 0, 100, 100, -1, 0), PathTestBox(0, 100, 100, 200),
                         PathTestBox(-100, 0, 0, 100)};
    // A portal lists its target map, its id, its flags and the trapezoids along it. The deck's
    // half below has the same id 7 and targets map 0, which lets the two be paired.
    ground.portals = {{1, 7, 0, {0}}};
    PathTestMap deck;
    deck.trapezoids = {PathTestBox(100, 0, 200, 100, 0, -1)};
    deck.portals = {{0, 7, 0, {0}}};
    return {ground, deck};
}

PathStoredChunk ChunkOf(const std::vector<PathTestMap>& maps) {
    PathStoredChunk c;
    c.startPoints = {50, 50};
    c.maps = PathStoreMaps(maps);
    // One prop entry per map: 0 for the ground, which belongs to no prop, and 3 for each later
    // map.
    for (u32 i = 0; i < maps.size(); ++i)
        c.props.push_back((u16)(i ? 3 : 0));
    return c;
}

// Owns the path an import returns and destroys it with itself. A refused chunk leaves path null,
// so tests check it before they call Map.
struct Imported {
    PathState* path = nullptr;
    // The encoded bytes are a temporary that ends with this constructor, so tests read the path
    // after its source is gone.
    explicit Imported(const PathStoredChunk& c) : Imported(PathEncodeChunk(c)) {}
    // Takes raw bytes for the tests that cut or patch an encoded chunk, which the structured form
    // can't express.
    explicit Imported(const TGrowArray<u8>& bytes) {
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        path = PathImport(IMPORT_GUID, bytes.Count(), bytes.Ptr(), &progress);
    }
    ~Imported() {
        if (path)
            PathDestroy(path);
    }
    PathMap& Map(u32 i) { return path->staticData->map[i]; }
};

// Lowest id over the three node kinds, which share one numbering. A map without nodes would give
// 0xFFFFFFFF.
u32 MinId(const PathMap& m) {
    u32 id = 0xFFFFFFFF;
    for (u32 i = 0; i < m.xNodeCount; ++i)
        id = std::min(id, m.xNodes[i].id);
    for (u32 i = 0; i < m.yNodeCount; ++i)
        id = std::min(id, m.yNodes[i].id);
    for (u32 i = 0; i < m.sinkNodeCount; ++i)
        id = std::min(id, m.sinkNodes[i].id);
    return id;
}

TEST(PathImport, ReadsMapsWithNumberingAcrossMapsAndPairsPortals) {
    const std::vector<PathTestMap> defs = ImportGroundAndDeck();
    Imported in(ChunkOf(defs));
    ASSERT_NE(in.path, nullptr);
    ASSERT_EQ(in.path->staticData->map.Count(), 2u);
    PathMap& ground = in.Map(0);
    PathMap& deck = in.Map(1);
    // Three ground boxes and one deck box. Indices run from 0 across the maps, so the ground has 0
    // to 2 and the deck's box gets 3.
    EXPECT_EQ(in.path->staticData->trapezoidTotal, 4u);
    EXPECT_EQ(in.path->mapFlags.Count(), 2u);
    // The deck's trapezoid and node numbers continue after the ground's.
    EXPECT_EQ(deck.trapezoids[0].index, 3u);
    // Node ids start at 1, so the ground uses 1 to groundNodes and the deck's lowest is one more.
    const u32 groundNodes = ground.xNodeCount + ground.yNodeCount + ground.sinkNodeCount;
    EXPECT_EQ(MinId(ground), 1u);
    EXPECT_EQ(MinId(deck), groundNodes + 1);
    // Geometry and neighbours as stored.
    const PathTrapezoid& lower = ground.trapezoids[0];
    EXPECT_EQ(lower.top, 100.0f);
    EXPECT_EQ(lower.rightBottom, 100.0f);
    // Stored neighbour indices become pointers into the same map's trapezoids, and -1 becomes
    // null. Portal sides stay indices, as portalRight shows below.
    EXPECT_EQ(lower.above[0], &ground.trapezoids[1]);
    EXPECT_EQ(lower.above[1], nullptr);
    EXPECT_EQ(ground.trapezoids[1].below[0], &lower);
    EXPECT_EQ(lower.portalRight, 0);
    // The two halves of portal 7 point at each other.
    EXPECT_EQ(ground.portals[0].pair, &deck.portals[0]);
    EXPECT_EQ(deck.portals[0].pair, &ground.portals[0]);
    // target is the map a portal leads to, while map is the one that holds it.
    EXPECT_EQ(ground.portals[0].target, 1);
    EXPECT_EQ(deck.portals[0].map, 1);
    ASSERT_EQ(deck.portals[0].trapezoidCount, 1u);
    EXPECT_EQ(deck.portals[0].trapezoids[0], &deck.trapezoids[0]);
    // Point location runs on the imported graph of each map.
    const MapPoint a = ImportAt(50, 150), b = ImportAt(-50, 50), c = ImportAt(150, 50, 1), none = ImportAt(150, 150);
    EXPECT_EQ(PathFindTrapezoid(in.path, &a), &ground.trapezoids[1]);
    EXPECT_EQ(PathFindTrapezoid(in.path, &b), &ground.trapezoids[2]);
    EXPECT_EQ(PathFindTrapezoid(in.path, &c), &deck.trapezoids[0]);
    // No ground box reaches x 150, and a point on plane 0 isn't looked up in the deck, so the
    // answer is null.
    EXPECT_EQ(PathFindTrapezoid(in.path, &none), nullptr);
    EXPECT_TRUE(PathIsVerified(in.path));
}

TEST(PathImport, OneTrapezoidMapWithSinkRoot) {
    PathStoredChunk c;
    PathStoredMap m;
    // A 10 by 10 square with no neighbours and no portals, the smallest map that can be located
    // in.
    m.trapezoids = {{{-1, -1}, {-1, -1}, -1, -1, 10, 0, 0, 10, 0, 10}};
    // With no X or Y nodes to start from, the root must come from the sink array. The one sink
    // names trapezoid 0, so a lookup ends there at once.
    m.rootKind = PATH_SINK_NODE;
    m.sinks = {0};
    c.maps = {m};
    Imported in(c);
    ASSERT_NE(in.path, nullptr);
    EXPECT_EQ(in.Map(0).root, in.Map(0).sinkNodes);
    const MapPoint p = ImportAt(5, 5);
    EXPECT_EQ(PathFindTrapezoid(in.path, &p), &in.Map(0).trapezoids[0]);
}

TEST(PathImport, PortalsWhoseKeysDoNotMatchStayUnpaired) {
    std::vector<PathTestMap> defs = ImportGroundAndDeck();
    // The ground's half keeps id 7. A portal without a partner isn't damage: the chunk loads and
    // both pairs stay null.
    defs[1].portals[0].id = 8;
    Imported in(ChunkOf(defs));
    ASSERT_NE(in.path, nullptr);
    EXPECT_EQ(in.Map(0).portals[0].pair, nullptr);
    EXPECT_EQ(in.Map(1).portals[0].pair, nullptr);
}

TEST(PathImport, HalvesOfAPortalSplitInOneMapPairWithEachOther) {
    PathTestMap ground;
    ground.trapezoids = {PathTestBox(0, 0, 100, 100, -1, 0), PathTestBox(100, 0, 200, 100, 1, -1)};
    // Both halves lie in map 0, target map 0 and have id 5, so their keys are equal. Pairing has
    // to pass over the portal itself, or portal 0 would be joined to portal 0.
    ground.portals = {{0, 5, 0, {0}}, {0, 5, 0, {1}}};
    Imported in(ChunkOf({ground}));
    ASSERT_NE(in.path, nullptr);
    EXPECT_EQ(in.Map(0).portals[0].pair, &in.Map(0).portals[1]);
    EXPECT_EQ(in.Map(0).portals[1].pair, &in.Map(0).portals[0]);
}

TEST(PathImport, StoredMismatchLoadsUnverified) {
    PathStoredChunk c = ChunkOf(ImportGroundAndDeck());
    // The stored flag doesn't refuse the chunk; it just makes PathIsVerified answer false.
    c.mismatch = 1;
    Imported in(c);
    ASSERT_NE(in.path, nullptr);
    EXPECT_FALSE(PathIsVerified(in.path));
}

TEST(PathImport, PropTableGivesLayersOfConsecutiveMaps) {
    struct Case {
        std::vector<u16> props;
        u32 maps;
        std::vector<std::pair<i32, i32>> expected;  // prop index and layer per map
    };
    // A layer counts from 0 within a run of equal entries. In {0, 5, 5, 9} maps 1 and 2 are layers
    // 0 and 1 of prop 5, and map 3 starts again at layer 0 of prop 9. Map 0 answers -1 for both,
    // even with an empty table.
    const Case cases[] = {
        {{}, 1, {{-1, -1}}},
        {{0}, 1, {{-1, -1}}},
        {{0, 5, 5, 9}, 4, {{-1, -1}, {5, 0}, {5, 1}, {9, 0}}},
        // Fewer entries than maps: the rest belong to no prop.
        {{0, 4}, 3, {{-1, -1}, {4, 0}, {0, 0}}},
    };
    for (const Case& k : cases) {
        PathStoredChunk c;
        c.maps = PathStoreMaps(std::vector<PathTestMap>(k.maps, {{PathTestBox(0, 0, 10, 10)}, {}}));
        c.props = k.props;
        Imported in(c);
        ASSERT_NE(in.path, nullptr);
        for (u32 i = 0; i < k.maps; ++i) {
            // No case expects 99, so an output left unwritten fails the checks.
            i32 prop = 99, layer = 99;
            PathGetProp(in.path, i, &prop, &layer);
            EXPECT_EQ(prop, k.expected[i].first) << "map " << i;
            EXPECT_EQ(layer, k.expected[i].second) << "map " << i;
            // The way back from prop and layer to map holds just for maps past 0 that have an
            // entry. In {0, 4} with three maps, map 2 answers prop 0, layer 0, which doesn't lead
            // back to it.
            if (i && i < k.props.size()) {
                EXPECT_EQ(PathGetPropMap(in.path, (u32)prop, (u32)layer), i);
            }
        }
    }
    // A prop without maps, and a layer past a prop's maps.
    PathStoredChunk c;
    c.maps = PathStoreMaps(std::vector<PathTestMap>(3, {{PathTestBox(0, 0, 10, 10)}, {}}));
    c.props = {0, 5, 5};
    Imported in(c);
    // Map 0 stands for "not found" here. Prop 6 has no entry, and prop 5 has layers 0 and 1, so
    // layer 2 is one past its end.
    EXPECT_EQ(PathGetPropMap(in.path, 6, 0), 0u);
    EXPECT_EQ(PathGetPropMap(in.path, 5, 2), 0u);
}

TEST(PathImport, GetPropPastTheMapsLogsAndAnswersNone) {
    Imported in(ChunkOf(ImportGroundAndDeck()));
    ASSERT_NE(in.path, nullptr);
    SvcLogCapture log;
    // Both start at 0 so that the -1 answers prove they were written. Map 2 is the first index
    // past the two maps.
    i32 prop = 0, layer = 0;
    PathGetProp(in.path, 2, &prop, &layer);
    EXPECT_EQ(prop, -1);
    EXPECT_EQ(layer, -1);
    EXPECT_EQ(log.Count(u"PathGetProp: Map=2 (guid=00000011-00000022-00000033-00000044)"), 1u);
    EXPECT_EQ(log.Count(u"PathGetProp: mission=0 map=2"), 1u);
}

TEST(PathImport, RefusesDamagedChunks) {
    struct Case {
        const char* name;
        std::function<void(PathStoredChunk&)> damage;
    };
    // Most bad indices are the first one out of range: the ground has 3 trapezoids and 1 portal,
    // the deck 1 trapezoid. Index 1 is thus bad in the deck though it exists in the ground.
    // Negative neighbours and portal indices use -2 and -5 because -1 means none there; a portal's
    // target has no such value, so -1 is refused.
    const Case cases[] = {
        {"signature", [](PathStoredChunk& c) { c.signature = 0xEEFE704D; }},
        {"version", [](PathStoredChunk& c) { c.version = 11; }},
        {"fast-save sequence", [](PathStoredChunk& c) { c.sequence = PATH_SEQUENCE_FAST_SAVE; }},
        {"no maps", [](PathStoredChunk& c) { c.maps.clear(); }},
        {"neighbour past the map", [](PathStoredChunk& c) { c.maps[0].trapezoids[0].above[1] = 3; }},
        {"negative neighbour", [](PathStoredChunk& c) { c.maps[0].trapezoids[0].below[0] = -2; }},
        {"neighbour in the next map", [](PathStoredChunk& c) { c.maps[1].trapezoids[0].above[0] = 1; }},
        {"portal index", [](PathStoredChunk& c) { c.maps[0].trapezoids[1].portalLeft = 1; }},
        {"negative portal index", [](PathStoredChunk& c) { c.maps[0].trapezoids[1].portalLeft = -5; }},
        {"root kind", [](PathStoredChunk& c) { c.maps[0].rootKind = 3; }},
        {"X vertex", [](PathStoredChunk& c) { c.maps[0].xNodes[0].end = (u32)c.maps[0].vertices.size() / 2; }},
        {"Y vertex", [](PathStoredChunk& c) { c.maps[0].yNodes[0].vertex = 0x7FFFFFFF; }},
        {"X child", [](PathStoredChunk& c) { c.maps[0].xNodes[0].left = (i32)c.maps[0].xNodes.size(); }},
        {"Y child",
         [](PathStoredChunk& c) { c.maps[0].yNodes[0].above = (i32)(FIRST_Y_NODE_INDEX + c.maps[0].yNodes.size()); }},
        {"sink child",
         [](PathStoredChunk& c) { c.maps[0].xNodes[0].right = (i32)(FIRST_SINK_NODE_INDEX + c.maps[0].sinks.size()); }},
        {"sink trapezoid", [](PathStoredChunk& c) { c.maps[1].sinks[0] = 1; }},
        {"portal entry", [](PathStoredChunk& c) { c.maps[0].entries[0] = 3; }},
        {"portal run past the entries", [](PathStoredChunk& c) { c.maps[0].portals[0].count = 2; }},
        {"portal run start", [](PathStoredChunk& c) { c.maps[0].portals[0].first = 1; }},
        {"portal run of 1024",
         [](PathStoredChunk& c) {
             // The entries really exist and name a valid trapezoid, so the run fits them and the
             // refusal must come from its length.
             c.maps[0].entries.assign(1024, 0);
             c.maps[0].portals[0].count = 1024;
         }},
        {"portal target", [](PathStoredChunk& c) { c.maps[0].portals[0].target = 2; }},
        {"negative portal target", [](PathStoredChunk& c) { c.maps[0].portals[0].target = -1; }},
        {"portal paired twice",
         [](PathStoredChunk& c) {
             // The copy has the same target and id, so the ground's portal now has two possible
             // partners.
             c.maps[1].portals.push_back(c.maps[1].portals[0]);
             // Names the copy as the box's right side; with two portals index 1 is in range, so
             // the double pairing is what gets refused.
             c.maps[1].trapezoids[0].portalRight = 1;
         }},
        {"infinite bound", [](PathStoredChunk& c) { c.maps[0].trapezoids[2].leftTop = -std::numeric_limits<float>::infinity(); }},
        {"NaN vertex", [](PathStoredChunk& c) { c.maps[1].vertices[0] = std::numeric_limits<float>::quiet_NaN(); }},
        {"more props than maps", [](PathStoredChunk& c) { c.props = {0, 3, 3}; }},
        {"obstacle cell past the circles",
         [](PathStoredChunk& c) {
             // One column and one row match the single cell, which leaves the cell's content as
             // the damage.
             c.obstacles.columns = c.obstacles.rows = 1;
             c.obstacles.cells.SetCount(1);
             c.obstacles.cells[0] = {1, 0};
         }},
    };
    for (const Case& k : cases) {
        // Built anew for each case, so damage doesn't add up and a refusal belongs to the named
        // case.
        PathStoredChunk c = ChunkOf(ImportGroundAndDeck());
        k.damage(c);
        SvcLogCapture log;
        Imported in(c);
        EXPECT_EQ(in.path, nullptr) << k.name;
        // Exactly one line: a refusal found deep in a map isn't logged again on the way out.
        EXPECT_EQ(log.Count(u"Path: refused chunk"), 1u) << k.name;
    }
}

// Section lengths that disagree with the counts, and every cut-off chunk.
TEST(PathImport, RefusesWrongLengthsAndEveryTruncation) {
    const TGrowArray<u8> good = PathEncodeChunk(ChunkOf(ImportGroundAndDeck()));
    {
        // The unchanged chunk must load, or the refusals below would prove nothing.
        Imported in(good);
        ASSERT_NE(in.path, nullptr);
    }
    for (u32 bytes = 0; bytes < good.Count(); ++bytes) {
        TGrowArray<u8> cut;
        cut.Append(good.Ptr(), bytes);
        Imported in(cut);
        EXPECT_EQ(in.path, nullptr) << bytes << " bytes";
    }
    // Each section's length field one too large and one too small: the
    // counts it is checked against no longer fit, or a tag lands on data.
    u32 tagged = 0;
    // Sections start after the 12-byte chunk header. Each has a tag byte and a 4-byte length, low
    // byte first, so at + 5 must still fit.
    for (u32 at = 12; at + 5 <= good.Count();) {
        const u32 length = MsReader(good.Ptr() + at + 1, 4).U32();
        for (const i32 delta : {-1, 1}) {
            // A length of 0 can't be made smaller; it would wrap to 0xFFFFFFFF instead of being
            // one off.
            if (!length && delta < 0)
                continue;
            TGrowArray<u8> bad;
            bad.Append(good.Ptr(), good.Count());
            // Adding (u32)-1 wraps round to subtract one: 10 becomes 9.
            const u32 changed = length + (u32)delta;
            for (u32 i = 0; i < 4; ++i)
                bad[at + 1 + i] = (u8)(changed >> (8 * i));
            Imported in(bad);
            EXPECT_EQ(in.path, nullptr) << "tag " << (u32)good[at] << " at " << at << " length " << changed;
        }
        ++tagged;
        // Step into the map section's inner sections, over every other body.
        at += good[at] == PATH_TAG_MAPS ? 5 + 4 : 5 + length;
    }
    // Two sections up to and including the maps tag, ten inside each of the two maps, and four
    // after them, 26 in all. A walk that lost its place would miss this count.
    EXPECT_EQ(tagged, 2 + 10 * 2 + 4u);
}

TEST(PathImport, HeaderCountsBeyondTheChunkAreRefusedBeforeAllocating) {
    PathStoredChunk c = ChunkOf(ImportGroundAndDeck());
    TGrowArray<u8> bytes = PathEncodeChunk(c);
    // The first map header's trapezoid count (third u32 of its body): tag 7
    // (5 + 10), the maps tag (5) and map count (4), the header tag (5).
    const u32 at = 12 + 15 + 5 + 4 + 5 + 8;
    // Confirms that at, which comes to 49, lands on the ground's count of 3, so a changed layout
    // fails here and not by patching other bytes.
    ASSERT_EQ(MsReader(bytes.Ptr() + at, 4).U32(), 3u);
    // 0x10000000 items of 16 bytes come to 0 in 32-bit arithmetic, 0xFFFFFFFF is the largest
    // count, and 4 is just one more than the data holds. Each round overwrites all four bytes, so
    // the same array can be reused.
    for (const u32 count : {0x10000000u, 0xFFFFFFFFu, 4u}) {
        for (u32 i = 0; i < 4; ++i)
            bytes[at + i] = (u8)(count >> (8 * i));
        SvcLogCapture log;
        Imported in(bytes);
        EXPECT_EQ(in.path, nullptr) << count;
        EXPECT_EQ(log.Count(u"Path: refused chunk"), 1u);
    }
}

}  // namespace
