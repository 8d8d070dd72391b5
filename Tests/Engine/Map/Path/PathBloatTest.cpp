// Expanding stripped path chunks over scripted terrain and zones: the chunk's
// sections, its checksum, repeatability, obstacles from the zones, and the
// refusal of stripped chunks that do not read.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Zones.h"
#include "Fakes/FakeTerrain.h"
#include "Fakes/FakeZones.h"

namespace {

// One section of a bloated chunk: its tag and body.
struct Section {
    u8 tag;
    // Points into the chunk's own array, so a section is usable only while that array lives
    // unchanged.
    const u8* body;
    u32 bytes;
};

// The first 12 bytes are signature, version and sequence. After them each section is a tag byte, a
// 4-byte length and a body, and the length leaves out those five bytes, hence the step of 5 +
// bytes.
std::vector<Section> TopSections(const TGrowArray<u8>& chunk) {
    std::vector<Section> out;
    for (u32 at = 12; at + 5 <= chunk.Count();) {
        const u32 bytes = MsReader(chunk.Ptr() + at + 1, 4).U32();
        out.push_back({chunk[at], chunk.Ptr() + at + 5, bytes});
        at += 5 + bytes;
    }
    return out;
}

class PathBloatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes are shared by all tests, so a script left by an earlier one is cleared here.
        // Tests set their own script after this has run, when the map objects already exist.
        FakeTerrainGet() = {};
        FakeZonesGet() = {};
        m_state.params = {0, 0, 1920, 1920, 3u << 24, {1, 2, 3, 4}};
        const MathRect rect = {m_state.params.x0, m_state.params.y0, m_state.params.x1, m_state.params.y1};
        m_state.terrain = TrnCreateEmpty(&rect, 0);
        m_state.props = PropsCreate(&m_state.params, nullptr);
        m_state.zones = ZnCreate(&m_state.params, 0);
    }
    void TearDown() override {
        // Torn down in the reverse of the order they were made.
        ZnDestroy(m_state.zones);
        PropsDestroy(m_state.props);
        TrnDestroy(m_state.terrain);
    }
    bool Bloat(const TGrowArray<u8>& stripped, TGrowArray<u8>* out) {
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        // Tests pass the same array again after earlier calls. A failed call may still leave the
        // sections written before the failure.
        out->SetCount(0);
        return PathBloat(3, &m_state, m_state.params.flags, stripped.Count(), stripped.Ptr(), &progress, out) != 0;
    }
    PathState* Import(const TGrowArray<u8>& bloated) {
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        // Uses the guid the chunk was expanded under. The caller owns the returned path and must
        // destroy it.
        return PathImport(m_state.params.guid, bloated.Count(), bloated.Ptr(), &progress);
    }
    MapBloatState m_state = {};
};

TEST_F(PathBloatTest, ExpandsIntoAChunkThatImports) {
    TGrowArray<u8> out;
    ASSERT_TRUE(Bloat(PathEncodeStripped({960, 960}, 0, 77), &out));
    EXPECT_EQ(MsReader(out.Ptr(), 12).U32(), PATH_SIGNATURE);
    EXPECT_EQ(MsReader(out.Ptr() + 4, 4).U32(), PATH_VERSION);
    EXPECT_EQ(MsReader(out.Ptr() + 8, 4).U32(), 77u);
    const std::vector<Section> sections = TopSections(out);
    ASSERT_EQ(sections.size(), 6u);
    const u8 order[6] = {PATH_TAG_START_POINTS, PATH_TAG_MAPS, PATH_TAG_PROP_MAPS, PATH_TAG_OBSTACLES,
                         PATH_TAG_CHECKSUM, PATH_TAG_END};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(sections[i].tag, order[i]);
    // A 2-byte count and one point of two floats: 2 + 8 = 10.
    ASSERT_EQ(sections[0].bytes, 10u);
    EXPECT_EQ(MsReader(sections[0].body, 10).U16(), 1u);
    EXPECT_EQ(sections[2].bytes, 2u);  // no pathable props
    EXPECT_EQ(sections[5].bytes, 0u);

    PathState* path = Import(out);
    ASSERT_NE(path, nullptr);
    // The corner lies 860 units in x and 840 in y from the only start point, so the walkable
    // ground has to spread well beyond it.
    const MapPoint centre = {960, 960, 0, 0}, corner = {100, 1800, 0, 0};
    EXPECT_TRUE(PathIsPointOnMap(path, &centre));
    EXPECT_TRUE(PathIsPointOnMap(path, &corner));
    PathDestroy(path);
}

TEST_F(PathBloatTest, ChecksumIsTheCrcOfMapsXorObstacles) {
    FakeZonesGet().placements = {{{nullptr, {500, 500, 0}, {0, 1, 0}, {0, 0, -1}, 40, 1}, 2}};
    TGrowArray<u8> first;
    ASSERT_TRUE(Bloat(PathEncodeStripped({960, 960}, 0), &first));
    const std::vector<Section> sections = TopSections(first);
    // zlib's CRC-32 of the maps section XOR that of the obstacles section.
    const u32 expected = (u32)(crc32(0, sections[1].body, sections[1].bytes) ^
                               crc32(0, sections[3].body, sections[3].bytes));
    // A stored checksum of 0 differs: the chunk says so and loads unverified.
    EXPECT_EQ(MsReader(sections[4].body, 5).U32(), 0u);
    // The byte after the stored checksum is 1 when it differs from the computed one and 0 when
    // they agree. A difference does not make the import fail.
    EXPECT_EQ(sections[4].body[4], 1);
    PathState* unverified = Import(first);
    ASSERT_NE(unverified, nullptr);
    EXPECT_FALSE(PathIsVerified(unverified));
    PathDestroy(unverified);

    TGrowArray<u8> second;
    // The value computed from the first chunk fits this one because the stored checksum lies
    // outside both hashed sections and the same input expands to the same bytes.
    ASSERT_TRUE(Bloat(PathEncodeStripped({960, 960}, expected), &second));
    const std::vector<Section> again = TopSections(second);
    EXPECT_EQ(MsReader(again[4].body, 5).U32(), expected);
    EXPECT_EQ(again[4].body[4], 0);
    PathState* verified = Import(second);
    ASSERT_NE(verified, nullptr);
    EXPECT_TRUE(PathIsVerified(verified));
    PathDestroy(verified);
}

TEST_F(PathBloatTest, BuildingTwiceGivesTheSameBytes) {
    // A raised block in one corner gives the builder uneven ground. Both start points lie outside
    // it. Repeatable output matters because the stored checksum is compared with a fresh
    // expansion: if the bytes varied, a matching chunk could load as unverified.
    FakeTerrainGet().altitude = [](float x, float y) { return (x > 1200 && y < 700) ? 500.0f : -100.0f; };
    TGrowArray<u8> a, b;
    ASSERT_TRUE(Bloat(PathEncodeStripped({480, 480, 1500, 1500}, 5), &a));
    ASSERT_TRUE(Bloat(PathEncodeStripped({480, 480, 1500, 1500}, 5), &b));
    ASSERT_EQ(a.Count(), b.Count());
    EXPECT_EQ(std::string((const char*)a.Ptr(), a.Count()), std::string((const char*)b.Ptr(), b.Count()));
}

TEST_F(PathBloatTest, ObstaclesComeFromZoneLevelsTwoAndUp) {
    FakeZonesGet().placements = {
        {{nullptr, {500, 500, 0}, {0, 1, 0}, {0, 0, -1}, 40, 1}, 2},
        {{nullptr, {1500, 500, 0}, {0, 1, 0}, {0, 0, -1}, 40, 1}, 4},
        {{nullptr, {500, 1500, 0}, {0, 1, 0}, {0, 0, -1}, 40, 1}, 1},
    };
    TGrowArray<u8> out;
    ASSERT_TRUE(Bloat(PathEncodeStripped({960, 960}, 0), &out));
    PathState* path = Import(out);
    ASSERT_NE(path, nullptr);
    const PathRect rect = {0, 0, 1920, 1920};
    struct Case {
        float x, y;
        bool free;
    };
    // The first three points are each 10 units from a placement, at levels 2, 4 and 1, and only
    // the level 1 point stays free. The last is about 283 units from the nearest placement.
    for (const Case& k : {Case{500, 510, false}, Case{1500, 490, false}, Case{500, 1510, true}, Case{700, 700, true}}) {
        const MapPoint p = {k.x, k.y, 0, 0};
        EXPECT_EQ(PathIsPointFree(path, &rect, &p), k.free) << k.x << ", " << k.y;
    }
    PathDestroy(path);
}

TEST_F(PathBloatTest, NoStartPointsWritesAnEmptyListAndFailsTheGround) {
    SvcLogCapture log;
    TGrowArray<u8> out;
    EXPECT_FALSE(Bloat(PathEncodeStripped({}, 0), &out));
    EXPECT_EQ(log.Count(u"Failed to build path map for map index 0"), 1u);
    // The start point section is written before the ground is built, so it can be read although
    // the call failed.
    const std::vector<Section> sections = TopSections(out);
    ASSERT_GE(sections.size(), 1u);
    EXPECT_EQ(sections[0].tag, PATH_TAG_START_POINTS);
    ASSERT_EQ(sections[0].bytes, 2u);
    EXPECT_EQ(MsReader(sections[0].body, 2).U16(), 0u);
}

TEST_F(PathBloatTest, StartPointsOutOfRangeFail) {
    // The values 131071 and -131071 are themselves refused, and each value is tried on both axes,
    // so at least two log lines are due per round.
    for (const float v : {131071.0f, -131071.0f, 200000.0f}) {
        SvcLogCapture log;
        TGrowArray<u8> out;
        EXPECT_FALSE(Bloat(PathEncodeStripped({960, v}, 0), &out)) << v;
        EXPECT_FALSE(Bloat(PathEncodeStripped({v, 960}, 0), &out)) << v;
        EXPECT_GE(log.Count(u"Path: cannot expand chunk"), 2u);
    }
}

TEST_F(PathBloatTest, RefusesStrippedChunksThatDoNotRead) {
    const TGrowArray<u8> good = PathEncodeStripped({960, 960}, 0);
    TGrowArray<u8> out;
    // Shows that the unchanged chunk expands, so the refusals below come from the cut or the
    // changed byte.
    ASSERT_TRUE(Bloat(good, &out));
    for (u32 bytes = 0; bytes < good.Count(); ++bytes) {
        TGrowArray<u8> cut;
        cut.Append(good.Ptr(), bytes);
        EXPECT_FALSE(Bloat(cut, &out)) << bytes << " bytes";
    }
    struct Case {
        const char* name;
        u32 at;
        u8 value;
    };
    // The offsets hold for exactly one start point: its tag at byte 9, the count at 10 and 8 bytes
    // of coordinates from 12 put the checksum tag at 20. A count of 9 would need 72 bytes of
    // coordinates, more than the chunk has left.
    const Case cases[] = {
        {"signature", 0, 0x4D},
        {"version", 4, 11},
        {"start points tag", 9, PATH_TAG_CHECKSUM},
        {"start point count past the end", 10, 9},
        {"checksum tag", 20, PATH_TAG_START_POINTS},
        {"end tag", 26, 0},
    };
    for (const Case& k : cases) {
        TGrowArray<u8> bad;
        bad.Append(good.Ptr(), good.Count());
        bad[k.at] = k.value;
        EXPECT_FALSE(Bloat(bad, &out)) << k.name;
    }
    // A sequence the import would refuse is not expanded.
    SvcLogCapture log;
    EXPECT_FALSE(Bloat(PathEncodeStripped({960, 960}, 0, PATH_SEQUENCE_FAST_SAVE), &out));
    EXPECT_EQ(log.Count(u"Path: cannot expand chunk: fast-save sequence"), 1u);
}

TEST_F(PathBloatTest, RefusesWithoutTerrainOrProps) {
    SvcLogCapture log;
    TGrowArray<u8> out;
    Terrain* terrain = m_state.terrain;
    m_state.terrain = nullptr;
    EXPECT_FALSE(Bloat(PathEncodeStripped({960, 960}, 0), &out));
    // Put back before the next case so that only one object is missing at a time, and so that
    // TearDown destroys the real one.
    m_state.terrain = terrain;
    Props* props = m_state.props;
    m_state.props = nullptr;
    EXPECT_FALSE(Bloat(PathEncodeStripped({960, 960}, 0), &out));
    m_state.props = props;
    EXPECT_EQ(log.Count(u"Path: cannot expand chunk: the map has no terrain or no props"), 2u);
}

}  // namespace
