// The sight's build, import and queries on box solids scripted on the model
// fake: segment and swept-sphere cases, the solid flags against masks and
// states, the tree's shape, the refusal of malformed chunks, and random
// queries held against a test of every placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Fakes/FakeZones.h"
#include "Tests/Engine/Map/Sight/SightScene.h"

namespace {

using Bytes = std::vector<u8>;

// The map runs from -4096 to 4096 on both axes, so its middle is 0. The tree tests rest on this:
// they expect splits at 0 and place boxes left of, right of and across x = 0.
const MapParams PARAMS = {-4096, -4096, 4096, 4096, 0, {}};

struct Segment {
    float a[3], b[3];
};

class SightTest : public ::testing::Test {
protected:
    // The fakes are global and outlive a test, so they are emptied before anything is scripted.
    // The box has to come after the reset, which would otherwise wipe it.
    void SetUp() override {
        FakeModelGet() = {};
        FakeZonesGet() = {};
        FakeCalls().clear();
        // A cube of side 100 standing on the ground (z 0 to -100).
        SightScriptModel(u"box", {{12, SightBoxPlanes(-50, 50, -50, 50, -100, 0)}});
    }
    void TearDown() override {
        for (SightData* sight : m_sights)
            SightDestroy(sight);
    }

    // Builds a chunk from the sources and imports it. The fixture owns the result and destroys it
    // in TearDown, so a test must not destroy it as well; a sight taken straight from
    // SightImportBytes is the test's own to destroy or to add to m_sights. A refused import fails
    // the test and gives null.
    SightData* Make(const std::vector<SightSource>& sources) {
        SightData* sight = SightImportBytes(SightBuild(sources, PARAMS));
        EXPECT_NE(sight, nullptr);
        if (sight)
            m_sights.push_back(sight);
        return sight;
    }

    std::vector<SightData*> m_sights;
};

// Asks from a to b. The defaults are a plain segment (radius 0) and mask 0, which acts as class 8.
u32 Query(SightData* sight, const Segment& s, float* fraction, u32 mask = 0, float radius = 0) {
    return SightQuery(sight, s.a, s.b, mask, fraction, radius);
}

TEST_F(SightTest, ACreatedSightBlocksNothingAndLeavesTheFraction) {
    const u32 guid[4] = {};
    SightData* sight = SightCreate(guid, &PARAMS);
    // A sight without a tree leaves the fraction as it was, whereas one with placements writes 1
    // when nothing blocks. The odd start value 0.25 tells the two apart.
    float fraction = 0.25f;
    EXPECT_EQ(Query(sight, {{-200, 0, -50}, {200, 0, -50}}, &fraction), 0u);
    EXPECT_EQ(fraction, 0.25f);
    // No placement has id 1 here, so setting its state has to pass without effect.
    SightSetPlacementState(sight, 1, 1);
    SightDestroy(sight);
}

// Boxes at (0, 0) and (400, 0).
TEST_F(SightTest, SegmentCases) {
    // The box's faces lie 50 from its centre. "Through" runs 400 from x = -200 and meets x = -50
    // after 150, so 150 / 400 = 0.375. Coming from x = 600 over a length of 800, the second box's
    // face at 450 is met after 150, giving 0.1875, ahead of the first box's 550 / 800. A segment
    // starting inside a solid is not blocked by it, but still by the next one: 350 / 600 = 0.5833.
    SightData* sight = Make({SightPlace(u"box", 0, 0), SightPlace(u"box", 400, 0)});
    struct Case {
        const char* name;
        Segment segment;
        float fraction;  // 1: not blocked
    } cases[] = {
        {"through", {{-200, 0, -50}, {200, 0, -50}}, 0.375f},
        {"ending inside", {{-200, 0, -50}, {0, 0, -50}}, 0.75f},
        {"the nearer of two", {{600, 0, -50}, {-200, 0, -50}}, 0.1875f},
        {"beside", {{-200, 100, -50}, {200, 100, -50}}, 1},
        {"past a corner", {{-120, 0, -50}, {0, 120, -50}}, 1},
        {"over the top", {{-200, 0, -150}, {200, 0, -150}}, 1},
        {"starting inside", {{0, 0, -50}, {200, 0, -50}}, 1},
        {"starting inside, into the other", {{0, 0, -50}, {600, 0, -50}}, 0.5833333f},
        {"down through the roof", {{0, 0, -300}, {0, 0, 100}}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is no valid fraction, so the check below also proves that the query wrote one, even
        // when nothing blocked and the answer is 1.
        float fraction = 7;
        EXPECT_EQ(Query(sight, c.segment, &fraction), c.fraction < 1 ? 1u : 0u);
        EXPECT_NEAR(fraction, c.fraction, 1e-5f);
    }
}

TEST_F(SightTest, SphereCases) {
    // The radius moves the planes, so the grown box keeps sharp corners. With radius 60 its faces
    // lie at 110: the line at y = 100 is inside that and enters at x = -110, after 90 of 400,
    // which is 0.225. Radius 40 puts the side at 90 and the line misses. A negative radius shrinks
    // the box: -20 gives faces at 30 and 170 / 400 = 0.425. Starting inside answers 0 for a
    // positive radius, but counts as not blocked for a negative one, as it does for a plain
    // segment.
    SightData* sight = Make({SightPlace(u"box", 0, 0)});
    struct Case {
        const char* name;
        Segment segment;
        float radius;
        float fraction;  // 1: not blocked
    } cases[] = {
        {"passing within the radius", {{-200, 100, -50}, {200, 100, -50}}, 60, 0.225f},
        {"passing beyond the radius", {{-200, 100, -50}, {200, 100, -50}}, 40, 1},
        {"starting inside", {{0, 0, -50}, {200, 0, -50}}, 10, 0},
        {"starting within the radius", {{0, 55, -50}, {200, 55, -50}}, 10, 0},
        {"shrunk below the line", {{-200, 40, -50}, {200, 40, -50}}, -20, 1},
        {"shrunk, still through", {{-200, 20, -50}, {200, 20, -50}}, -20, 0.425f},
        {"shrunk, starting inside", {{0, 0, -50}, {200, 0, -50}}, -5, 1},
        // Both ends lie inside some pushed planes, but the line passes the
        // corner more than 900 away.
        {"far past a corner", {{-1000, 0, -50}, {50, 1050, -50}}, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float fraction = 7;
        EXPECT_EQ(Query(sight, c.segment, &fraction, 0, c.radius), c.fraction < 1 ? 1u : 0u);
        EXPECT_NEAR(fraction, c.fraction, 1e-5f);
    }
}

// Which solids block: the mask's classes (0 acting as 8) and the state a
// conditional solid needs.
TEST_F(SightTest, SolidFlagsAgainstMaskAndState) {
    // Flags 4 and 8 are the classes a mask selects, and sharing one bit with the mask is enough:
    // 12 blocks under mask 4. Flags 1 and 2 name the state the placement must be in, so 8 | 1
    // blocks in state 1 but not in state 2, nor before a state was set.
    struct Case {
        u32 flags, mask, state;  // state 0: never set
        bool blocked;
    } cases[] = {
        {8, 0, 0, true},   {4, 0, 0, false},  {8, 4, 0, false}, {4, 4, 0, true},   {12, 4, 0, true},
        {8 | 1, 8, 0, false}, {8 | 1, 8, 1, true}, {8 | 1, 8, 2, false},
        {8 | 2, 8, 1, false}, {8 | 2, 8, 2, true}, {8 | 2, 0, 2, true},
        {3, 12, 1, false},  // no class at all
    };
    const Segment through = {{-200, 0, -50}, {200, 0, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " mask " << c.mask << " state " << c.state);
        SightScriptModel(u"gate", {{c.flags, SightBoxPlanes(-50, 50, -50, 50, -100, 0)}});
        // The solid's flags go into the chunk at the build, so each case scripts the model and
        // builds anew. The state belongs to the imported sight and is set afterwards through the
        // placement's id, 7.
        SightData* sight = Make({SightPlace(u"gate", 0, 0, 0, 1, 7)});
        if (c.state)
            SightSetPlacementState(sight, 7, c.state);
        // Were ids ignored, this would put placement 7 into state 1, and 8 | 1 would block in the
        // cases where no state or state 2 was given.
        SightSetPlacementState(sight, 8, 1);  // no placement has it
        float fraction = 1;
        EXPECT_EQ(Query(sight, through, &fraction, c.mask), c.blocked ? 1u : 0u);
        FakeModelGet().files.erase(u"gate");
    }
}

// --- the tree ---

struct Node {
    // Byte offsets into the tree stream. 0 means no child, which is unambiguous because the root
    // lies at 0 and is nobody's child.
    u32 child[2];
    float split;
    std::vector<u32> placements;
};

// The tree stream's node at a byte offset.
Node ReadNode(const Bytes& chunk, u32 offset) {
    // Skips the signature and the version, 4 bytes each. The tree has to be the first stream
    // behind them, or reading its tag fails.
    const u8* cursor = chunk.data() + 8;
    u32 bytes = 0;
    EXPECT_TRUE(MsChunkReadTag(MAP_STAGE_BLOAT, &cursor, chunk.data() + chunk.size(), SIGHT_TAG_TREE, &bytes));
    // The reader ends where the stream ends. A node is two child offsets, the split and a count,
    // 16 bytes in all, followed by one word for each listed placement.
    MsReader reader(cursor + offset, bytes - offset);
    Node node;
    node.child[0] = reader.U32();
    node.child[1] = reader.U32();
    node.split = reader.F32();
    node.placements.resize(reader.U32());
    for (u32& p : node.placements)
        p = reader.U32();
    EXPECT_TRUE(reader.ok);
    return node;
}

// The levels of the subtree at offset, itself included.
u32 Levels(const Bytes& chunk, u32 offset) {
    // A node without children counts as 1, and a parent adds 1 to its deeper side.
    const Node node = ReadNode(chunk, offset);
    u32 below = 0;
    for (u32 child : node.child)
        if (child)
            below = std::max(below, Levels(chunk, child));
    return below + 1;
}

// Small boxes spread along x, half of them left of the middle.
std::vector<SightSource> SmallBoxes(u32 count) {
    std::vector<SightSource> out;
    // Six boxes stand at x = -3000, -1800, -600, 600, 1800 and 3000, three on each side of the
    // split at 0 with none across it. Their y runs from -3000 to -500, all below 0.
    for (u32 i = 0; i < count; ++i)
        out.push_back(SightPlace(u"box", -3000 + 1200.0f * (float)i, -3000 + 500.0f * (float)i));
    return out;
}

TEST_F(SightTest, TheRootSplitsWhenASmallPlacementFindsFiveListed) {
    // Five boxes fit in the root's list. The sixth finds five there, so the root splits and hands
    // all six down, which leaves its own list empty.
    Node root = ReadNode(SightBuild(SmallBoxes(5), PARAMS), 0);
    EXPECT_EQ(root.child[0], 0u);
    EXPECT_EQ(root.placements.size(), 5u);
    EXPECT_EQ(root.split, 0.0f);

    root = ReadNode(SightBuild(SmallBoxes(6), PARAMS), 0);
    EXPECT_NE(root.child[0], 0u);
    EXPECT_NE(root.child[1], 0u);
    EXPECT_TRUE(root.placements.empty());
    // The children split along y at the map's middle.
    EXPECT_EQ(ReadNode(SightBuild(SmallBoxes(6), PARAMS), root.child[0]).split, 0.0f);
}

TEST_F(SightTest, ALargePlacementStaysAtTheNodeAndAStraddlingOneGoesBothWays) {
    // Over a quarter of the map's area.
    SightScriptModel(u"hall", {{12, SightBoxPlanes(-2100, 2100, -2100, 2100, -100, 0)}});
    // The hall is 4200 by 4200, 17.64 million in area, against 16.78 million for a quarter of the
    // 8192 by 8192 map. The six small boxes are there to make the root split at all.
    std::vector<SightSource> sources = SmallBoxes(6);
    sources.push_back(SightPlace(u"hall", 0, 0));
    sources.push_back(SightPlace(u"box", 0, 3000));  // across x = 0
    const Bytes chunk = SightBuild(sources, PARAMS);
    const Node root = ReadNode(chunk, 0);
    // The hall alone is left at the root. Each child gets three small boxes and the straddling
    // one, four in all, so neither child splits again.
    ASSERT_EQ(root.placements.size(), 1u);
    const u32 hall = root.placements[0];
    const Node low = ReadNode(chunk, root.child[0]), high = ReadNode(chunk, root.child[1]);
    ASSERT_FALSE(high.placements.empty());
    // The straddling box is the last source, so it is looked for at the end of the right child's
    // list; the left child must then list the same index once.
    const u32 straddling = high.placements.back();
    EXPECT_NE(straddling, hall);
    EXPECT_EQ(std::count(low.placements.begin(), low.placements.end(), straddling), 1);

    SightData* sight = SightImportBytes(chunk);
    ASSERT_NE(sight, nullptr);
    float fraction = 1;
    // The hall ends at y = 2100, so only the straddling box can block here. Its face at x = -50 is
    // met after 50 of 200, which is 0.25.
    EXPECT_EQ(Query(sight, {{-100, 3000, -50}, {100, 3000, -50}}, &fraction), 1u);
    EXPECT_NEAR(fraction, 0.25f, 1e-5f);
    SightDestroy(sight);
}

// A sphere's radius pushes the planes in the model's units, so a placement
// scaled by 1.5 reaches 1.5 times as far: the descent looks that far past a
// split (here x = 0, with the box right of it) as well.
TEST_F(SightTest, ASphereFindsAScaledSolidAcrossASplit) {
    std::vector<SightSource> sources = SmallBoxes(6);
    sources.push_back(SightPlace(u"box", 100, 0, 0, 1.5f));  // x from 25 to 175
    SightData* sight = Make(sources);
    ASSERT_NE(sight, nullptr);
    ASSERT_NE(ReadNode(SightBuild(sources, PARAMS), 0).child[1], 0u);
    // The box's near face lies at x = 25 and radius 80 reaches 80 * 1.5 = 120 from it, to x = -95,
    // so a line at -90 is inside. With the radius left unscaled the descent would look only as far
    // as -90 + 80 = -10, never cross the split at 0 and miss the box.
    const Segment along = {{-90, -300, -50}, {-90, 300, -50}};
    float fraction = 1, expected = 1;
    EXPECT_EQ(Query(sight, along, &fraction, 0, 80), 1u);
    EXPECT_EQ(SightBruteQuery(sight, along.a, along.b, 0, &expected, 80), 1u);
    // Exact equality is meant: the descent has to arrive at the very value that testing each
    // placement gives.
    EXPECT_EQ(fraction, expected);
}

// Placements without area are small enough for any node, and equal ones are
// never told apart by a split: the build stops splitting at the tree's depth
// limit instead of going on without end.
TEST_F(SightTest, EqualPlacementsStopSplittingAtTheDepthLimit) {
    // Both x faces lie at 0, so the sheet covers no area and counts as small at any depth.
    SightScriptModel(u"sheet", {{8, SightBoxPlanes(0, 0, -50, 50, -100, 0)}});
    std::vector<SightSource> sources(7, SightPlace(u"sheet", 1000, 1000));
    sources.push_back(SightPlace(u"box", 1000, 1000));
    const Bytes chunk = SightBuild(sources, PARAMS);
    // The build may use the full depth that the import accepts, and the import below confirms that
    // such a tree still loads.
    EXPECT_EQ(Levels(chunk, 0), SIGHT_MAX_DEPTH);
    SightData* sight = SightImportBytes(chunk);
    ASSERT_NE(sight, nullptr);
    float fraction = 1;
    EXPECT_EQ(Query(sight, {{800, 1000, -50}, {1200, 1000, -50}}, &fraction), 1u);
    SightDestroy(sight);
}

// --- import ---

// A chunk from its streams' words; tag 1's length may be given (a record's
// bytes are 56).
Bytes Chunk(const std::vector<u32>& tree, const std::vector<u32>& placements, const std::vector<u32>& models,
            u32 placementBytes = ~0u) {
    TGrowArray<u8> out(256);
    MsWriteU32(&out, SIGHT_SIGNATURE);
    MsWriteU32(&out, SIGHT_VERSION);
    auto put = [&](u32 tag, const std::vector<u32>& words, u32 bytes) {
        MsChunkWriteTag(MAP_STAGE_BLOAT, tag, bytes, nullptr, &out);
        TGrowArray<u8> body(64);
        for (u32 word : words)
            MsWriteU32(&body, word);
        // Takes bytes, not words, so a given length can cut the stream inside a word: 15 words
        // hold 60 bytes, of which a length of 57 writes 57. The length must not exceed what the
        // words hold.
        out.Append(body.Ptr(), bytes);
    };
    put(SIGHT_TAG_TREE, tree, (u32)tree.size() * 4);
    put(SIGHT_TAG_PLACEMENTS, placements, placementBytes == ~0u ? (u32)placements.size() * 4 : placementBytes);
    put(SIGHT_TAG_MODELS, models, (u32)models.size() * 4);
    MsChunkWriteTag(MAP_STAGE_BLOAT, MS_CHUNK_TAG_END, 0, nullptr, &out);
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

// Copies the float's bits, as the streams hold them; a cast would convert the value instead,
// turning 0.5 into 0.
u32 Word(float value) {
    u32 word;
    std::memcpy(&word, &value, 4);
    return word;
}

// One placement of a one-solid box model, listed at the root.
struct Streams {
    // The root has no children, split 0 and a list of one, placement 0.
    std::vector<u32> tree = {0, 0, 0, 1, 0};
    // Fourteen words make one record of 56 bytes. The first is the byte offset of the placement's
    // model in the models stream.
    std::vector<u32> placements = {0, Word(1), 0, 0, 0, 0, Word(1), 0, 0, 0, 0, Word(1), 0, 5};
    std::vector<u32> models;
    u32 placementBytes = ~0u;  // tag 1's length, when not the records'
    Streams() {
        // One solid, found at byte 8, followed by that solid itself: flags 8, six planes, then
        // four words a plane. The whole stream is 28 words, and the malformed cases count on that:
        // a solid at byte 4 * 27 has one word left where its flags and plane count need two.
        models = {1, 8, 8, 6};
        for (const ModelPlane& p : SightBoxPlanes(-50, 50, -50, 50, -100, 0))
            for (float value : {p.a, p.b, p.c, p.d})
                models.push_back(Word(value));
    }
    Bytes Write() const { return Chunk(tree, placements, models, placementBytes); }
};

TEST_F(SightTest, AWellFormedChunkImportsAndAnswers) {
    Streams s;
    SightData* sight = SightImportBytes(s.Write());
    ASSERT_NE(sight, nullptr);
    float fraction = 1;
    EXPECT_EQ(Query(sight, {{-200, 0, -50}, {200, 0, -50}}, &fraction), 1u);
    SightDestroy(sight);

    // An empty tree: nothing to descend.
    s.tree.clear();
    sight = SightImportBytes(s.Write());
    ASSERT_NE(sight, nullptr);
    // With no node to visit the fraction keeps its value, as it does in a sight that was just
    // created.
    fraction = 0.5f;
    EXPECT_EQ(Query(sight, {{-200, 0, -50}, {200, 0, -50}}, &fraction), 0u);
    EXPECT_EQ(fraction, 0.5f);
    SightDestroy(sight);
}

TEST_F(SightTest, MalformedChunksAreRefused) {
    using Edit = std::function<void(Streams&)>;
    using Spoil = std::function<void(Bytes&)>;
    // Makes a tree in which each node is the first child of the one before. A node with an empty
    // list takes 16 bytes, so node d lies at 16 * d and points to 16 * (d + 1), and the last one
    // points to nothing. Three levels have the child offsets 16, 32 and 0.
    const auto chain = [](u32 levels) {
        return [levels](Streams& s) {
            s.tree.clear();
            for (u32 d = 0; d < levels; ++d)
                s.tree.insert(s.tree.end(), {d + 1 < levels ? 16 * (d + 1) : 0, 0, 0, 0});
        };
    };
    // An edit changes the words before the chunk is written, so the stream lengths still agree and
    // the import gets as far as the faulty value. A spoil changes the finished bytes, for faults
    // in the header, the tags or the total length.
    struct Case {
        const char* name;
        Edit edit;
        Spoil spoil = nullptr;
    } cases[] = {
        {"short", nullptr, [](Bytes& b) { b.resize(7); }},
        {"signature", nullptr, [](Bytes& b) { b[0] ^= 1; }},
        {"version", nullptr, [](Bytes& b) { b[4] = 3; }},
        {"no end tag", nullptr, [](Bytes& b) { b.resize(b.size() - 5); }},
        {"placements of 57 bytes",
         [](Streams& s) {
             // The extra word is needed to have 57 bytes to write; 57 is one record and a byte.
             s.placements.push_back(0);
             s.placementBytes = 57;
         }},
        // Tree length 19: the tags behind it no longer line up either.
        {"tree not in words", nullptr, [](Bytes& b) { b[9] = 19; }},
        {"model past the stream", [](Streams& s) { s.placements[0] = (u32)s.models.size() * 4; }},
        {"model not aligned", [](Streams& s) { s.placements[0] = 2; }},
        {"no solids", [](Streams& s) { s.models[0] = 0; }},
        {"4097 solids", [](Streams& s) { s.models[0] = 4097; }},
        {"solid list past the stream", [](Streams& s) { s.models[0] = 200; }},
        {"solid past the stream", [](Streams& s) { s.models[1] = 4 * 27; }},
        {"solid not aligned", [](Streams& s) { s.models[1] = 9; }},
        {"no planes", [](Streams& s) { s.models[3] = 0; }},
        {"257 planes", [](Streams& s) { s.models[3] = 257; }},
        {"planes past the stream", [](Streams& s) { s.models[3] = 7; }},
        {"root past the tree", [](Streams& s) { s.tree = {0, 0, 0}; }},
        {"list past the tree", [](Streams& s) { s.tree[3] = 2; }},
        {"placement index", [](Streams& s) { s.tree[4] = 1; }},
        // The child's own child points back into the root.
        {"child before its parent", [](Streams& s) { s.tree = {16, 0, 0, 0, 0, 4, 0, 0}; }},
        {"child not aligned", [](Streams& s) { s.tree = {21, 0, 0, 0, 0, 0, 0, 0, 0}; }},
        {"child past the tree", [](Streams& s) { s.tree[1] = 400; }},
        {"a node reached twice", [](Streams& s) { s.tree = {16, 16, 0, 0, 0, 0, 0, 0}; }},
        {"too deep", chain(SIGHT_MAX_DEPTH + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Streams streams;
        if (c.edit)
            c.edit(streams);
        Bytes chunk = streams.Write();
        if (c.spoil)
            c.spoil(chunk);
        // A new capture for each case, so the count below covers one import: a refusal logs
        // exactly one line.
        SvcLogCapture log;
        EXPECT_EQ(SightImportBytes(chunk), nullptr);
        EXPECT_EQ(log.Count(u"Sight: "), 1u);
    }
    // A chain one level shallower is deep enough.
    Streams streams;
    // Together with the "too deep" case this pins the limit from both sides: SIGHT_MAX_DEPTH
    // levels load, one more does not.
    chain(SIGHT_MAX_DEPTH)(streams);
    SightData* sight = SightImportBytes(streams.Write());
    EXPECT_NE(sight, nullptr);
    SightDestroy(sight);
}

// --- queries against every placement ---

// A scene of walls, boxes, a two-class model and large halls, turned and
// scaled at random, and queries of every kind through it.
TEST_F(SightTest, RandomQueriesEqualATestOfEveryPlacement) {
    SightScriptModel(u"wall", {{8, SightBoxPlanes(-200, 200, -10, 10, -300, 0)}});
    SightScriptModel(u"pair", {{4, SightBoxPlanes(-60, 0, -30, 30, -80, 0)},
                               {8 | 1, SightBoxPlanes(0, 60, -30, 30, -120, 0)}});
    SightScriptModel(u"hall", {{12, SightBoxPlanes(-900, 900, -700, 700, -500, 0)}});
    // The fixed seed gives the same scene and queries on each run, so a query number in a failure
    // can be looked up again.
    std::mt19937 rng(57);
    // The range goes past the map's edge at 4096, so some placements and query ends lie outside
    // the map.
    std::uniform_real_distribution<float> coord(-4500, 4500), unit(0, 1);
    const wchar* names[] = {u"box", u"wall", u"pair", u"box", u"wall"};
    std::vector<SightSource> sources;
    for (u32 i = 0; i < 600; ++i) {
        // Six of the 600 are halls (i = 5, 105, up to 505); the others go through the five names
        // in turn.
        const wchar* name = i % 100 == 5 ? u"hall" : names[i % 5];
        sources.push_back(SightPlace(name, coord(rng), coord(rng), unit(rng) * 360, 0.5f + unit(rng), (i32)i,
                                     unit(rng) * -100));
    }
    SightData* sight = Make(sources);
    ASSERT_NE(sight, nullptr);
    // Every third placement gets a state, 1 for even ids and 2 for odd ones, and the rest never
    // get any. The conditional half of "pair" thus occurs with its state met, with the wrong state
    // and with none.
    for (u32 id = 0; id < 600; id += 3)
        SightSetPlacementState(sight, id, 1 + id % 2);

    u32 blocked = 0;
    for (u32 q = 0; q < 10000; ++q) {
        // Every fourth query may reach 4500 along x and y, the others 750, so both long and short
        // descents occur.
        const float length = q % 4 ? 1500 : 9000;
        const float start[3] = {coord(rng), coord(rng), unit(rng) * -400};
        const float end[3] = {start[0] + (unit(rng) - 0.5f) * length, start[1] + (unit(rng) - 0.5f) * length,
                              unit(rng) * -400};
        // Goes through the masks 0, 4, 8 and 12, two queries each. The radius turns over every
        // three queries between none, up to 120 and down to -10, so the masks meet each kind of
        // radius.
        const u32 mask = (q / 2) % 4 * 4;
        const float radius = q % 3 == 0 ? 0 : q % 3 == 1 ? unit(rng) * 120 : -unit(rng) * 10;
        float fraction = 7, expected = 7;
        const u32 hit = SightQuery(sight, start, end, mask, &fraction, radius);
        const u32 brute = SightBruteQuery(sight, start, end, mask, &expected, radius);
        ASSERT_EQ(hit, brute) << "query " << q;
        // Compared exactly, since a placement the descent skipped could change the nearest
        // fraction while the hit stays the same.
        ASSERT_EQ(fraction, expected) << "query " << q;
        blocked += hit;
    }
    // Enough of both answers to mean something.
    EXPECT_GT(blocked, 1000u);
    EXPECT_LT(blocked, 9000u);
}

// The query stamp wraps after 2^32 queries; placements stamped long ago must
// not be taken for tested ones.
TEST_F(SightTest, AWrappedQueryStampStillTestsEveryPlacement) {
    SightData* sight = Make({SightPlace(u"box", 0, 0)});
    // Setting the counter to its last value brings the wrap on at once. The first query crosses it
    // and the second runs right behind it; both have to find the box.
    sight->queryStamp = 0xFFFFFFFF;
    float fraction = 1;
    EXPECT_EQ(Query(sight, {{-200, 0, -50}, {200, 0, -50}}, &fraction), 1u);
    EXPECT_EQ(Query(sight, {{-200, 0, -50}, {200, 0, -50}}, &fraction), 1u);
}

// --- the build from the map's zones ---

Bytes Stripped() {
    // Signature, version 2 and the end tag, which has no length behind it in this form. The chunk
    // holds no placements, so what the expansion blocks with comes from the zones.
    return {0x54, 0x48, 0x47, 0x53, 2, 0, 0, 0, 0xFF};
}

// Sets result to 1 on success and 0 on failure, and returns whatever was written to the output.
Bytes Bloat(const Bytes& stripped, Zones* zones, u32* result) {
    TGrowArray<u8> out(256);
    *result = SightBloat((u32)stripped.size(), stripped.data(), &PARAMS, nullptr, zones, &out);
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

FakeZonePlacement ZonePlace(const wchar* model, float x, float y, float degrees, u32 level) {
    // Takes position and axes from SightPlace, so a zone's model is turned exactly as a directly
    // placed one.
    const SightSource s = SightPlace(model, x, y, degrees);
    return {{model, s.position, s.forward, s.up, 0, s.scale}, level};
}

// A zone's wall turned by 90 degrees stands along y where it is placed; the
// smallest level is left out; names match whatever their case.
TEST_F(SightTest, ZoneModelsBlockAsTheyAreTurned) {
    // Both spellings are scripted, so either could be loaded. The calls below show one load, under
    // the spelling met first, serving both walls.
    SightScriptModel(u"Wall", {{8, SightBoxPlanes(-200, 200, -10, 10, -300, 0)}});
    SightScriptModel(u"WALL", {{8, SightBoxPlanes(-200, 200, -10, 10, -300, 0)}});
    FakeZonesGet().placements = {ZonePlace(u"Wall", 0, 0, 90, 1), ZonePlace(u"WALL", 1000, 0, 0, 2),
                                 ZonePlace(u"Wall", 2000, 0, 0, 0)};
    Zones* zones = ZnCreate(&PARAMS, 0);
    u32 result = 0;
    const Bytes chunk = Bloat(Stripped(), zones, &result);
    ASSERT_EQ(result, 1u);
    EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), "ModelLoadCollision Wall"), 1);
    EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), "ModelLoadCollision WALL"), 0);
    SightData* sight = SightImportBytes(chunk);
    ASSERT_NE(sight, nullptr);
    m_sights.push_back(sight);
    EXPECT_EQ(sight->placements.size(), 2u);
    // Turned by 90 degrees the wall covers x from -10 to 10 and y from -200 to 200. The second
    // segment crosses y = 0 at x = 150, which the unturned wall would cover. The last one would
    // hit the level 0 wall had it been kept.
    struct Case {
        const char* name;
        Segment segment;
        bool blocked;
    } cases[] = {
        {"across the turned wall", {{-100, 150, -50}, {100, 150, -50}}, true},
        {"where it would stand unturned", {{150, -100, -50}, {150, 100, -50}}, false},
        {"across the level 2 wall", {{1100, -100, -50}, {1100, 100, -50}}, true},
        {"across the level 0 wall", {{2100, -100, -50}, {2100, 100, -50}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float fraction = 1;
        EXPECT_EQ(Query(sight, c.segment, &fraction), c.blocked ? 1u : 0u);
    }
    // The same sources build the same bytes.
    EXPECT_EQ(Bloat(Stripped(), zones, &result), chunk);
    ZnDestroy(zones);
}

TEST_F(SightTest, ModelsWithoutUsableSolidsAreLeftOut) {
    std::vector<ModelPlane> many = SightBoxPlanes(-50, 50, -50, 50, -100, 0);
    // Repeats the first plane, which leaves the shape a plain box, so the plane count alone rules
    // the model out.
    many.resize(SIGHT_MAX_PLANES + 1, many[0]);
    SightScriptModel(u"many", {{8, many}});
    SightScriptModel(u"flat", {{8, {{1, 0, 0, -50}, {-1, 0, 0, -50}}}});  // no corners
    SightScriptModel(u"short", {{8, SightBoxPlanes(-50, 50, -50, 50, -100, 0)}});
    FakeModelGet().files[u"short"].hullPlaneCounts = {7};  // more planes than the file holds
    SvcLogCapture log;
    // "many" is placed twice but reported once. The two places that are not finite share one line
    // with their count, and the box at x = 1000 is the one placement left.
    SightData* sight = Make({SightPlace(u"many", 0, 0), SightPlace(u"flat", 0, 0), SightPlace(u"short", 0, 0),
                             SightPlace(u"missing", 0, 0), SightPlace(u"box", 1000, 0), SightPlace(u"many", 0, 0),
                             SightPlace(u"box", NAN, 0), SightPlace(u"box", 0, INFINITY)});
    ASSERT_NE(sight, nullptr);
    EXPECT_EQ(sight->placements.size(), 1u);
    EXPECT_EQ(log.Count(u"Sight: the solids of model 'many' do not fit"), 1u);
    EXPECT_EQ(log.Count(u"Sight: the solids of model 'short' do not fit"), 1u);
    EXPECT_EQ(log.Count(u"Sight: 2 placements lie at no finite place"), 1u);
}

TEST_F(SightTest, AStrippedChunkThatIsNotOneFailsTheBloat) {
    Zones* zones = ZnCreate(&PARAMS, 0);
    struct Case {
        const char* name;
        Bytes stripped;
    } cases[] = {
        {"empty", {}},
        {"short", {0x54, 0x48, 0x47, 0x53, 2, 0, 0}},
        {"signature", {0x54, 0x48, 0x47, 0x54, 2, 0, 0, 0, 0xFF}},
        {"version", {0x54, 0x48, 0x47, 0x53, 1, 0, 0, 0, 0xFF}},
        {"no end tag", {0x54, 0x48, 0x47, 0x53, 2, 0, 0, 0}},
        {"another tag", {0x54, 0x48, 0x47, 0x53, 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SvcLogCapture log;
        // Neither 0 nor 1, so the check shows that a failed expansion sets the result itself.
        u32 result = 9;
        Bloat(c.stripped, zones, &result);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(log.Count(u"Sight: the stripped chunk"), 1u);
    }
    ZnDestroy(zones);
}

}  // namespace
