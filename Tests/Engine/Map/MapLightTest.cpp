/*
 * Builds light chunks byte by byte, loads them through MapLightLoad and compares the result with
 * both the map's own records and the calls the fake graphics scene noted. A chunk is a signature,
 * a version and a 16-bit count, followed by one 24-byte record per light. Loading keeps two
 * parallel arrays, records and scene lights, where one index means the same light in both. Refused
 * chunks must leave both arrays empty. After every test the fixture checks that the scene holds as
 * many live objects as before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Private/MapLight.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Services/MsTestChunk.h"
#include "Fakes/FakeGrScene.h"

namespace {

// One light as the chunk stores it. Height and ranges are integers here and become floats on
// loading, and the intensity is packed into the one-byte `code`.
struct StoredLight {
    float x, y;
    i32 z;
    u32 rangeNear, rangeFar;
    u8 colour[3];  // low, middle, high byte
    u8 code;
};

// A negative `count` writes the true number of lights; any other value is written as given, so a
// chunk can claim more lights than it holds.
std::vector<u8> LightChunk(const std::vector<StoredLight>& lights, int count = -1) {
    TGrowArray<u8> out;
    MsWriteU32(&out, MAP_LIGHT_SIGNATURE);
    MsWriteU8(&out, MAP_LIGHT_VERSION);
    MsChunkWriteU16(&out, (u16)(count < 0 ? lights.size() : (u32)count));
    for (const StoredLight& s : lights) {
        MsWriteF32(&out, s.x);
        MsWriteF32(&out, s.y);
        MsWriteU32(&out, (u32)s.z);
        MsWriteU32(&out, s.rangeNear);
        MsWriteU32(&out, s.rangeFar);
        out.Append(s.colour, 3);
        MsWriteU8(&out, s.code);
    }
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

class MapLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrSceneReset();
        // The baseline TearDown compares with, so a test has to free every MapLight it creates.
        m_live = FakeGrScene().liveObjects;
    }
    void TearDown() override { EXPECT_EQ(FakeGrScene().liveObjects, m_live) << "every light closed"; }

    u32 m_live = 0;
};

TEST_F(MapLightTest, RecordsBecomeOmniLights) {
    const std::vector<u8> bytes = LightChunk({{1024.5f, -2048, -500, 100, 0xFFFFFFFF, {0x30, 0x80, 0xFF}, 128},
                                         {0, 0, 0, 0, 0, {0, 0, 0}, 0},
                                         {0, 0, 0, 0, 0, {0, 0, 0}, 255}});
    MapLight* light = MapLightCreate();
    ASSERT_EQ(MapLightLoad(light, (u32)bytes.size(), bytes.data()), 1u);
    ASSERT_EQ(light->recs.Count(), 3u);
    ASSERT_EQ(light->lights.Count(), 3u);
    const MapLightRec& rec = light->recs[0];
    EXPECT_EQ(rec.x, 1024.5f);
    EXPECT_EQ(rec.y, -2048.0f);
    EXPECT_EQ(rec.z, -500.0f);
    EXPECT_EQ(rec.rangeNear, 100.0f);
    // 0xFFFFFFFF is 4294967295, which a float can't hold; it rounds up to 4294967296.
    EXPECT_EQ(rec.rangeFar, 4294967296.0f);
    // The stored bytes run from low to high, so 0x30, 0x80, 0xFF make 0xFF8030.
    EXPECT_EQ(rec.colour, 0xFF8030u);
    // intensity = code × 0.234375 − 30
    EXPECT_EQ(rec.intensity, 0.0f);
    // Code 0 leaves -30, code 128 gives 30 - 30 = 0 and code 255 gives 59.765625 - 30 = 29.765625.
    // The factor is 15/64, so these are exact in a float and can be compared for equality.
    EXPECT_EQ(light->recs[1].intensity, -30.0f);
    EXPECT_EQ(light->recs[2].intensity, 29.765625f);

    const FakeGrLight* gr = FakeGrLightOf(light->lights[0]);
    EXPECT_EQ(gr->type, (u32)GR_LIGHT_OMNI);
    // The scene takes red first, which is the high byte of the record's colour.
    EXPECT_EQ(gr->rgb[0], 0xFF);
    EXPECT_EQ(gr->rgb[1], 0x80);
    EXPECT_EQ(gr->rgb[2], 0x30);
    EXPECT_EQ(gr->position.z, -500.0f);
    EXPECT_EQ(gr->farDist, 4294967296.0f);
    // The list holds the calls for all three lights; the first four belong to light #1.
    const std::vector<std::string> first(FakeGrScene().lights.begin(), FakeGrScene().lights.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{"LightCreate #1 1 255,128,48 0.000",
                                               "LightSetDiffuse #1 255,128,48 0.000",
                                               "LightSetPosition #1 1024.500,-2048.000,-500.000 0",
                                               "LightSetRange #1 100.000 4294967296.000"}));

    // A record added later gets the next index and its own light.
    const MapLightRec lantern = {10, 20, -30, 0x00FFCC66, 1.5f, 50, 400};
    // The return value is the new record's index, 3 after the three loaded ones.
    EXPECT_EQ(MapLightAdd(light, &lantern), 3u);
    EXPECT_EQ(FakeGrLightOf(light->lights[3])->farDist, 400.0f);
    EXPECT_EQ(FakeGrLightOf(light->lights[3])->rgb[2], 0x66);
    MapLightFree(light);
    MapLightFree(nullptr);
}

TEST_F(MapLightTest, ChunksThatDoNotReadAddNoLight) {
    const StoredLight one = {1, 2, 3, 4, 5, {6, 7, 8}, 9};
    const std::vector<u8> good = LightChunk({one});
    // The header's 7 bytes and one 24-byte record make 31, so this is a single byte short.
    std::vector<u8> oneOf30(good.begin(), good.begin() + 30);
    StoredLight nowhere = one;
    nowhere.y = NAN;
    StoredLight infinite = one;
    infinite.x = INFINITY;
    // The count is not part of the header that must be there.
    std::vector<MsBadChunk> cases = MsBadHeaders(good, MAP_LIGHT_HEADER_BYTES - 2);
    // Six bytes cut the 16-bit count in half. In the "not a number" case the first light is good,
    // yet the whole chunk is refused.
    cases.insert(cases.end(), {
        {"count cut off", std::vector<u8>(good.begin(), good.begin() + 6), u"count is cut off"},
        {"one light in 30 bytes", oneOf30, u"the lights are cut off"},
        {"65535 lights in no bytes", LightChunk({}, 0xFFFF), u"the lights are cut off"},
        {"not a number", LightChunk({one, nowhere}), u"not a number"},
        {"infinite", LightChunk({infinite}), u"not a number"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SvcLogCapture log;
        MapLight* light = MapLightCreate();
        EXPECT_EQ(MapLightLoad(light, (u32)c.bytes.size(), c.bytes.empty() ? nullptr : c.bytes.data()), 0u);
        EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u);
        EXPECT_EQ(light->recs.Count() + light->lights.Count(), 0u);
        MapLightFree(light);
    }
    // The scene saw no call at all, so records are checked before any light is created, even when
    // a good one comes first.
    EXPECT_TRUE(FakeGrScene().lights.empty());

    // Seven bytes of no lights read.
    const std::vector<u8> none = LightChunk({});
    ASSERT_EQ(none.size(), MAP_LIGHT_HEADER_BYTES);
    MapLight* light = MapLightCreate();
    EXPECT_EQ(MapLightLoad(light, (u32)none.size(), none.data()), 1u);
    EXPECT_EQ(light->lights.Count(), 0u);
    MapLightFree(light);
}

}  // namespace
