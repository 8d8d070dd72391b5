// The environment on the graphics, post-processing and model fakes: its
// chunk read and refused, the blend of the records around the focus point,
// the fog scale, fades between tagged records and the lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Environment/Private/EnvPrivate.h"
#include "EnvTestChunk.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"

namespace {

// A square of 12288 units a side centred on the origin, so the focus point (0, 0) used by most
// blend tests lies in its middle.
const MapParams RECT = {-6144, -6144, 6144, 6144, 0, {}};
// Unit length, since 0.36 + 0.64 = 1, so a dot product with a unit light direction is directly the
// cosine of the angle between them.
const Vec3 VIEW = {0, 0.6f, 0.8f};
constexpr float PI = 3.14159265358979f;

MapWriteEnvRecord Global() {
    // Sets every group, so a blend always has a value to fall back on. A fraction such as 0.25 is
    // a whole number of 256ths and reads back exactly; 1 does not fit in a byte and reads back as
    // 255 / 256.
    MapWriteEnvRecord g;
    g.clouds = MapWriteEnvClouds{0.5f, 0.25f, 9000, 2, 0.25f, 0};
    g.post = MapWriteEnvPost{0.25f, 1, 0, 0xFFFFFF};
    g.fog = MapWriteEnvFog{0xC8C8C8, 500, 9000, 0, 0};
    g.light = MapWriteEnvLight{0x404040, 0.5f, 0xFFFFFF, 0.75f};
    g.sky = MapWriteEnvSky{386990, 386991, 0, 0, 0.25f, 0, 0.5f, 0.5f, 0.5f, 0.25f};
    g.water = MapWriteEnvWater{1, -150};
    g.wind = MapWriteEnvWind{0, 0, 0, 500};
    return g;
}

MapWriteEnvRecord Circle(i32 x, i32 y, u32 inner, u32 outer) {
    // Sets no group: until the caller fills one in, the record has a place but nothing to blend.
    // Callers that switch the shape to a polygon reuse inner as the width of the fade band along
    // its edges.
    MapWriteEnvRecord r;
    r.shape = MapWriteEnvRecord::CIRCLE;
    r.x = x;
    r.y = y;
    r.inner = inner;
    r.outer = outer;
    return r;
}

// A circle that sets every group, its fog ending at fogEnd.
MapWriteEnvRecord Full(i32 x, i32 y, u32 outer, u32 fogEnd) {
    // The inner radius is 0, so the weight falls from the very centre: 1 - d² / outer². The values
    // differ from those of Global(), so a mix of the two shows in the result.
    MapWriteEnvRecord r = Circle(x, y, 0, outer);
    r.clouds = MapWriteEnvClouds{0.75f, 0.5f, 6000, 4, 0.5f, 386993};
    r.post = MapWriteEnvPost{0.5f, 1, 0.25f, 0xFF8000};
    r.fog = MapWriteEnvFog{0x000000, 100, fogEnd, 0, 0};
    r.light = MapWriteEnvLight{0x202020, 0.25f, 0x8080FF, 0.5f};
    r.sky = MapWriteEnvSky{386990, 386992, 0, 0, 0.5f, 0.5f, 0.25f, 0, 0.25f, 0.5f};
    r.water = MapWriteEnvWater{2, -100};
    r.wind = MapWriteEnvWind{90, 0, 0.5f, 250};
    return r;
}

MapWriteEnvDesc Desc(std::initializer_list<MapWriteEnvRecord> locals) {
    MapWriteEnvDesc d;
    // The global record must come first. A local record i of the list is therefore records[i + 1]
    // in the description and envArray[i] once loaded.
    d.records.push_back(Global());
    d.records.insert(d.records.end(), locals);
    return d;
}

// A selection in the order of its records.
std::vector<std::pair<i32, float>> Select(const TGrowArray<EnvSelect>& list) {
    std::vector<std::pair<i32, float>> out;
    for (const EnvSelect& s : list)
        out.emplace_back(s.index, s.weight);
    // Pairs sort by index first, so the global record, index -1, leads and the expected lists need
    // not know the order in which the selection was kept.
    std::sort(out.begin(), out.end());
    return out;
}

int CallIndexOf(const std::string& call) {
    for (size_t i = 0; i < FakeCalls().size(); ++i)
        if (FakeCalls()[i] == call)
            return (int)i;
    // No call matched. The comparison is of the whole text, arguments included, so a changed
    // number counts as a missing call.
    return -1;
}

// Resets the fakes before each test and owns one environment, m_env, which TearDown destroys. Load
// overwrites m_env without destroying the old one, so a test that loads again must first call
// EnvDestroy and set m_env to null.
class EnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeCalls().clear();
        FakeModelGet() = {};
        // The fog scale belongs to no environment and outlives them, so it is put back to 1 both
        // before and after a test; otherwise one test's scale would change the fog distances of
        // the next.
        EnvSetFogScale(1);
    }
    void TearDown() override {
        if (m_env)
            EnvDestroy(m_env);
        EnvSetFogScale(1);
    }

    Environment* Import(const EnvTestChunk& chunk) {
        // Returns null for a refused chunk. The caller owns what comes back, and TearDown only
        // sees it if it is stored in m_env.
        return EnvImport(&RECT, (u32)chunk.bytes.size(), chunk.bytes.data(), chunk.Names(), nullptr, nullptr);
    }
    Environment* Load(const MapWriteEnvDesc& desc) {
        m_env = Import(EnvTestWrite(desc));
        // A fatal ASSERT works only in a function that returns void, so a failed load is recorded
        // here and the test goes on.
        EXPECT_TRUE(m_env);
        return m_env;
    }
    void Update(float x, float y) {
        const Vec3 focus = {x, y, -200};
        // A fixed step of 0.1 and a fixed view, so two calls at the same place differ only in what
        // the test changed between them.
        EnvUpdate(m_env, nullptr, 0.1f, &focus, &VIEW);
    }
    const EnvSettings& Current() const { return m_env->current; }

    Environment* m_env = nullptr;
};

// --- the chunk ---

TEST_F(EnvTest, VersionsChooseTheSkyRowsAndOtherVersionsAreRefused) {
    struct Case {
        u16 variant;
        u8 versionLow;  // patched over the written one
        bool reads;
        float hazeBias;
    };
    // Both variants are read at version byte 0x10, but only variant 1 carries the haze bias: the
    // 0.5 that Global() wrote comes back, while variant 0 leaves it at 0. Version byte 0x11 is
    // refused.
    const Case cases[] = {{1, 0x10, true, 0.5f}, {0, 0x10, true, 0}, {0, 0x11, false, 0}};
    for (const Case& c : cases) {
        MapWriteEnvDesc d = Desc({});
        d.variant = c.variant;
        EnvTestChunk chunk = EnvTestWrite(d);
        // Patched after writing, because the description only chooses the variant.
        chunk.bytes[4] = c.versionLow;
        SvcLogCapture log;
        Environment* env = Import(chunk);
        ASSERT_EQ(env != nullptr, c.reads) << "variant " << c.variant << " version " << c.versionLow;
        if (!env) {
            EXPECT_EQ(log.Count(u"Environment chunk refused", LOG_ERROR), 1u);
            // A refused chunk gives no environment, so there is nothing to inspect or destroy.
            continue;
        }
        EXPECT_EQ(env->envGlobal.skyHazeBias, c.hazeBias);
        EXPECT_EQ(env->envGlobal.sunSize, 0.25f);  // the byte before it
        EXPECT_EQ(env->envGlobal.flags, (u32)ENV_GROUP_ALL);
        EnvDestroy(env);
    }
}

TEST_F(EnvTest, ValuesConvertAsTheirBytesSay) {
    MapWriteEnvDesc d = Desc({});
    // Angles are stored in 256 steps a turn: 180 degrees is byte 128 and 90 is byte 64. The
    // strength is stored in 256ths of 1000, and the full value stops at byte 255, which gives
    // 996.09.
    d.records[0].wind = MapWriteEnvWind{180, 90, 0.5f, 1000};
    d.records[0].sunAngle = 90;
    Load(d);
    const EnvRecord& g = m_env->envGlobal;
    EXPECT_EQ(g.windAzimuth, 128 * 6.28318530717958647692f / 256);
    EXPECT_EQ(g.windElevation, 1.5707964f);  // byte 64: exactly pi / 2, not wrapped
    EXPECT_EQ(g.windStrength, 255 * 1000.0f / 256);
    EXPECT_EQ(g.sunAngle, 1.5707964f);
    // The description gives -150: the sign turns over between the chunk's writer and the record.
    EXPECT_EQ(g.waterLevel, 150.0f);
    EXPECT_EQ(g.fogEnd, 9000.0f);
    EXPECT_EQ(g.cloudTexScale, 1 + 17 * 15 / 256.0f);  // 2 is stored as 17
    EXPECT_EQ(g.skyScroll1, 0.25f);
    EXPECT_EQ(g.skyScroll2, 0.0f);
    EXPECT_EQ(g.fogColor[0], 0xC8);
    EXPECT_EQ(g.sunColor[2], 0xFF);
    ASSERT_TRUE(g.skyTextures[0] && g.skyTextures[1]);
    // The description gives texture id 0 here, which means no texture and reads as null.
    EXPECT_EQ(g.skyTextures[2], nullptr);

    // Byte 65 is past pi / 2 and turns negative.
    MapWriteEnvDesc wrap = Desc({});
    // 65 * 360 / 256 is 91.40625 degrees, chosen to land exactly on byte 65. A whole turn is taken
    // off: 1.595 - 6.283 = -4.688.
    wrap.records[0].wind = MapWriteEnvWind{0, 65 * 360 / 256.0f, 0, 0};
    Environment* env = Import(EnvTestWrite(wrap));
    ASSERT_TRUE(env);
    EXPECT_FLOAT_EQ(env->envGlobal.windElevation, 65 * 6.2831855f / 256 - 6.2831855f);
    EnvDestroy(env);
}

TEST_F(EnvTest, LocalRecordsTakeTheirGroupsTagsAndOutlines) {
    MapWriteEnvRecord fog = Circle(100, -200, 10, 20);
    fog.fog = MapWriteEnvFog{0x102030, 0, 100, -5, 5};
    fog.tagged = true;
    fog.tag = 7;
    fog.dormant = true;
    // For a polygon the 50 is the width of the fade band, kept squared as 2500 below. The centre
    // and the outer radius come from the outline, not from the zeros given here.
    MapWriteEnvRecord poly = Circle(0, 0, 50, 0);
    poly.shape = MapWriteEnvRecord::POLYGON;
    poly.outline = {{0, 0}, {400, 0}, {400, 200}, {0, 200}};
    poly.light = Global().light;
    Load(Desc({fog, poly}));
    ASSERT_EQ(m_env->envArray.Count(), 2u);
    const EnvRecord* r0 = m_env->envArray[0];
    EXPECT_EQ(r0->flags, (u32)ENV_GROUP_FOG);
    EXPECT_EQ(r0->x, 100.0f);
    EXPECT_EQ(r0->outerRadiusSq, 400.0f);
    EXPECT_EQ(r0->fogLow, -5.0f);
    // This record sets only fog; what it does not set itself is filled from the global record.
    EXPECT_EQ(r0->sunAngle, m_env->envGlobal.sunAngle);
    ASSERT_TRUE(r0->tag);
    EXPECT_EQ(r0->tag->TagId(), 7u);
    EXPECT_EQ(r0->tag->tagFlags, (u32)ENV_TAG_DORMANT);
    // A local row equal to the global one still sets its group.
    const EnvRecord* r1 = m_env->envArray[1];
    EXPECT_EQ(r1->flags, (u32)ENV_GROUP_LIGHT);
    EXPECT_EQ(r1->polygon.Count(), 4u);
    EXPECT_EQ(r1->x, 200.0f);
    EXPECT_EQ(r1->y, 100.0f);
    // The squared distance from the centre (200, 100) to a corner of the outline: 40000 + 10000 =
    // 50000.
    EXPECT_EQ(r1->outerRadiusSq, 200.0f * 200 + 100 * 100);
    EXPECT_EQ(r1->innerRadiusSq, 2500.0f);
    EXPECT_EQ(r1->index, 1);
}

TEST_F(EnvTest, BadChunksAreRefusedWithALogLine) {
    // One tagged record and one polygon, so that the tag and polygon sections both hold an entry
    // to spoil.
    MapWriteEnvRecord tagged = Circle(0, 0, 0, 100);
    tagged.tagged = true;
    tagged.tag = 1;
    tagged.fog = Global().fog;
    MapWriteEnvRecord poly = Circle(0, 0, 0, 0);
    poly.shape = MapWriteEnvRecord::POLYGON;
    poly.outline = {{0, 0}, {10, 0}, {0, 10}};
    const EnvTestChunk good = EnvTestWrite(Desc({tagged, poly}));
    // Kept in m_env through the whole test: it proves the unspoiled chunk loads, and its name
    // references are the baseline for the count at the end.
    ASSERT_TRUE(m_env = Import(good));

    struct Case {
        const char* what;
        std::u16string logged;
        size_t at;  // the byte spoiled
        u8 value;
    };
    const std::vector<u8>& b = good.bytes;
    // Offsets of the sections' own number bytes. Adding 3 steps over that byte and the two-byte
    // count to reach the first entry.
    const size_t tags = EnvTestSection(b, 11), polys = EnvTestSection(b, 12), records = EnvTestSection(b, 9);
    const Case cases[] = {
        {"signature", u"wrong signature", 0, 0x31},
        {"a section out of order", u"tag is missing", EnvTestSection(b, 3), 4},
        {"a table index", u"index past its table", records + 3 + 2 * 2, 9},
        {"a water kind", u"water kind", EnvTestSection(b, 6) + 3, 4},
        {"a tag past the records", u"tag->index <", tags + 3 + 2, 2},
        {"a polygon past the records", u"data->envIndex <", polys + 4, 2},
        {"the closing tag", u"tag is missing", b.size() - 1, 254},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so only one byte is wrong at a time and the logged line can
        // be tied to it.
        EnvTestChunk bad = good;
        bad.bytes[c.at] = c.value;
        SvcLogCapture log;
        EXPECT_EQ(Import(bad), nullptr) << c.what;
        EXPECT_EQ(log.Count(c.logged, LOG_ERROR), 1u) << c.what << "\n" << log.Text();
    }
    // Names past the list: the chunk names two, the list has none.
    {
        EnvTestChunk bad = good;
        bad.names.clear();
        SvcLogCapture log;
        EXPECT_EQ(Import(bad), nullptr);
        EXPECT_EQ(log.Count(u"index < m_count", LOG_ERROR), 1u);
    }
    // Every cut short.
    for (size_t n = 0; n < b.size(); ++n) {
        EnvTestChunk cut = good;
        cut.bytes.resize(n);
        EXPECT_EQ(Import(cut), nullptr) << n << " bytes";
    }
    // Nothing refused kept a name: the good chunk's three records hold each.
    for (const wchar* name = good.names.c_str(); *name; name += std::u16string(name).size() + 1)
        EXPECT_EQ(EnvNameRefCount(name), 3u);
}

TEST_F(EnvTest, PolygonSectionIsOptionalAndEmptyEntriesAreSkipped) {
    const EnvTestChunk plain = EnvTestWrite(Desc({Circle(300, 400, 0, 100)}));
    struct Case {
        const char* what;
        std::vector<u8> tail;  // in place of the closing tag
    };
    const Case cases[] = {
        {"no section", {255}},
        {"no entries", {12, 0, 0, 255}},
        {"an entry of no points", {12, 1, 0, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        EnvTestChunk chunk = plain;
        // The last byte is the closing tag, 255. It comes off because each tail brings its own.
        chunk.bytes.pop_back();
        chunk.bytes.insert(chunk.bytes.end(), c.tail.begin(), c.tail.end());
        Environment* env = Import(chunk);
        ASSERT_TRUE(env) << c.what;
        // An entry without points must leave the record a circle: no outline, and the centre still
        // at the written 300 rather than recomputed from nothing.
        EXPECT_EQ(env->envArray[0]->polygon.Count(), 0u) << c.what;
        EXPECT_EQ(env->envArray[0]->x, 300.0f) << c.what;
        EnvDestroy(env);
    }
}

// --- the blend ---

TEST_F(EnvTest, AFocusInNoRecordGetsTheGlobalSettings) {
    // The focus is about 4243 units from this record, whose radius is 500. It sets every group, so
    // a leak into the blend would show in the values below.
    Load(Desc({Full(3000, 3000, 500, 1000)}));
    Update(0, 0);
    const EnvRecord& g = m_env->envGlobal;
    const EnvSettings& c = Current();
    // Exact comparison holds here: with the global record alone at weight 1, the blend must give
    // back its values without rounding loss.
    EXPECT_EQ(c.fogEnd, g.fogEnd);
    EXPECT_EQ(c.fogStart, g.fogStart);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(c.fogColor[i], g.fogColor[i]);
        EXPECT_EQ(c.sunColor[i], g.sunColor[i]);
        EXPECT_EQ(c.ambientColor[i], g.ambientColor[i]);
    }
    EXPECT_EQ(c.sunIntensity, g.sunIntensity);
    EXPECT_EQ(c.bloom, g.bloom);
    EXPECT_EQ(c.skyHazeDistance, g.skyHazeDistance);
    EXPECT_EQ(c.waterLevel, g.waterLevel);
    EXPECT_EQ(c.windStrength, g.windStrength);
    EXPECT_EQ(c.cloudAltitude, g.cloudAltitude);
    EXPECT_EQ(Select(m_env->cloudSelect), (std::vector<std::pair<i32, float>>{{-1, 1.0f}}));
    EXPECT_EQ(Select(m_env->skySelect), (std::vector<std::pair<i32, float>>{{-1, 1.0f}}));
    EXPECT_EQ(EnvGetWaterLevel(m_env), 150.0f);
}

TEST_F(EnvTest, TwoHeavyRecordsShareTheBlendWithoutTheGlobalRecord) {
    // Each 50 units from the focus with an outer radius of 100: weight 0.75.
    struct Case {
        bool setGroups;
        std::vector<std::pair<i32, float>> select;
        float fogEnd;
    };
    // With groups set, the two weights add up to 1.5, leaving no share for the global record;
    // scaled to a sum of 1 they are 0.5 each, and the fog ends at (1000 + 3000) / 2 = 2000.
    // Records that set no group take no part, however close, so the global record keeps
    // everything.
    const Case cases[] = {{true, {{0, 0.5f}, {1, 0.5f}}, 2000}, {false, {{-1, 1.0f}}, 9000}};
    for (const Case& c : cases) {
        MapWriteEnvRecord a = c.setGroups ? Full(50, 0, 100, 1000) : Circle(50, 0, 0, 100);
        MapWriteEnvRecord b = c.setGroups ? Full(-50, 0, 100, 3000) : Circle(-50, 0, 0, 100);
        Load(Desc({a, b}));
        Update(0, 0);
        EXPECT_EQ(Select(m_env->cloudSelect), c.select);
        EXPECT_EQ(Select(m_env->skySelect), c.select);
        EXPECT_FLOAT_EQ(Current().fogEnd, c.fogEnd);
        if (c.setGroups) {
            // Dominant groups come whole from the first of the tied records.
            EXPECT_EQ(Current().waterLevel, 100.0f);
            EXPECT_EQ(Current().cloudAltitude, 6000.0f);
            EXPECT_EQ(Current().fogColor[0], 0);
        }
        // The next pass loads again, and Load would drop this pointer. Null keeps TearDown from
        // destroying it a second time after the last pass.
        EnvDestroy(m_env);
        m_env = nullptr;
    }
}

TEST_F(EnvTest, AQuarterWeightFogRecordMixesOnlyTheFog) {
    // 180, 10 from the focus between radii 100 and 200: weight 0.25.
    MapWriteEnvRecord fog = Circle(180, 10, 100, 200);
    // Weights go by squared distance: 180² + 10² = 32500, and (40000 - 32500) / (40000 - 10000) =
    // 0.25. The global record gets the other 0.75.
    fog.fog = MapWriteEnvFog{0x000000, 100, 1000, 40, 80};
    Load(Desc({fog}));
    Update(0, 0);
    const EnvRecord& g = m_env->envGlobal;
    EXPECT_EQ(Current().fogEnd, 0.25f * 1000 + 0.75f * 9000);
    EXPECT_EQ(Current().fogStart, 0.25f * 100 + 0.75f * 500);
    // The global record's heights are 0, so only the local share remains: 0.25 * 80.
    EXPECT_EQ(Current().fogHigh, 20.0f);
    // Black at 0.25 and 0xC8, which is 200, at 0.75 give 150.
    EXPECT_EQ(Current().fogColor[1], 150);
    EXPECT_FLOAT_EQ(Current().sunIntensity, g.sunIntensity);
    EXPECT_FLOAT_EQ(Current().bloom, g.bloom);
    EXPECT_EQ(Current().sunColor[0], g.sunColor[0]);
    EXPECT_EQ(Select(m_env->cloudSelect), (std::vector<std::pair<i32, float>>{{-1, 1.0f}}));
    // The device fog and heights follow, once.
    EXPECT_EQ(FakeGrDevice().calls.back(), "SetFogHeight -10 -20");
    // Emptied so that the second update, with nothing changed, can be seen to send nothing.
    FakeGrDevice().calls.clear();
    Update(0, 0);
    EXPECT_TRUE(FakeGrDevice().calls.empty());
}

// White fog from one record of full weight and the chunk's most records
// of a weight so small that the weight sum loses each but the colour sum
// gains a step: the mean rounds to 256 in floats. It stays white instead of
// stopping the program.
TEST_F(EnvTest, ThousandsOfFaintRecordsBlendToTheBrightestByte) {
    MapWriteEnvDesc d = Desc({});
    d.records[0].fog = MapWriteEnvFog{0xFFFFFF, 0, 1000, 0, 0};
    MapWriteEnvRecord full = Circle(0, 0, 100, 200);
    full.fog = d.records[0].fog;
    // 222.4 from the focus inside a fade 2^20 wide: weight 4.5e-8.
    MapWriteEnvRecord faint = Circle(0, 0, 1 << 20, 0);
    faint.shape = MapWriteEnvRecord::POLYGON;
    faint.outline = {{-222.4f, -222.4f}, {222.4f, -222.4f}, {222.4f, 222.4f}, {-222.4f, 222.4f}};
    faint.fog = d.records[0].fog;
    d.records.push_back(full);
    // Leaves 65536 records with the global one, 65534 of them faint. Added to a weight sum of 1,
    // 4.5e-8 is under half a float step (6e-8) and vanishes. Added to a colour sum of 255, 255 *
    // 4.5e-8 = 1.15e-5 is over half a step (7.6e-6) and rounds up to a full 2^-16. So many steps
    // add nearly 1 to the 255.
    while (d.records.size() < 0x10000)
        d.records.push_back(faint);
    Load(d);
    Update(0, 0);
    EXPECT_EQ(Current().fogColor[0], 255);
    EXPECT_EQ(EnvGetFogColor(m_env), 0xFFFFFFu);
}

TEST_F(EnvTest, WeightsOfCirclesAndPolygons) {
    // Filled in by hand rather than loaded, so the radii have to be given squared, as the record
    // keeps them.
    EnvRecord hard, soft, poly;
    hard.innerRadiusSq = hard.outerRadiusSq = 100;
    soft.innerRadiusSq = 100;
    soft.outerRadiusSq = 400;
    poly.innerRadiusSq = 100;  // a fade band 10 wide
    for (Vec2 p : {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 100}, Vec2{0, 100}})
        poly.polygon.Add(p);
    struct Case {
        const EnvRecord* record;
        float x, y;
        bool covers;
        float weight;
    };
    // The soft circle at 15 gives (400 - 225) / (400 - 100) = 0.5833. Its outer edge is still
    // covered, but at weight 0. With equal radii the weight is 1 right up to the edge. The polygon
    // gives (5 / 10)² = 0.25 five units inside an edge, and 1 beyond the band.
    const Case cases[] = {
        {&hard, 0, 10, true, 1},  {&hard, 0, 10.01f, false, 0}, {&soft, 10, 0, true, 1}, {&soft, 0, 20, true, 0},
        {&soft, 0, 15, true, 0.583333313f}, {&poly, 50, 50, true, 1}, {&poly, 50, 5, true, 0.25f},
        {&poly, 150, 50, false, 0},
    };
    for (const Case& c : cases) {
        // A value no weight can have, so a covered point whose weight was never written fails the
        // comparison. Outside the record the weight is not looked at.
        float w = -1;
        ASSERT_EQ(EnvWeight(c.x, c.y, c.record, &w), c.covers) << c.x << "," << c.y;
        if (c.covers) {
            EXPECT_FLOAT_EQ(w, c.weight) << c.x << "," << c.y;
        }
    }
}

TEST_F(EnvTest, TheFogScaleCountsFromTheNextUpdate) {
    // Below the lowest scale, 0.1, which is taken instead; the fog end of 1000 then gives a view
    // distance of 100.
    EnvSetFogScale(0.05f);
    EXPECT_EQ(EnvGetFogScale(), 0.1f);
    MapWriteEnvDesc d = Desc({});
    d.records[0].fog = MapWriteEnvFog{0x000000, 0, 1000, 0, 0};
    Load(d);
    EXPECT_FLOAT_EQ(EnvGetViewDistance(m_env), 100);
    EnvSetFogScale(2);
    EXPECT_FLOAT_EQ(EnvGetViewDistance(m_env), 100);
    Update(0, 0);
    // Above scale 1 the view reaches past the fog, which ends at 2000. At the smaller scales of
    // this test the two distances are the same.
    EXPECT_EQ(EnvGetViewDistance(m_env), 2500.0f);
    EXPECT_EQ(FakeGrDevice().calls.back(), "SetFog ff000000 0 2000");
    EnvSetFogScale(0.5f);
    EXPECT_EQ(EnvGetViewDistance(m_env), 2500.0f);
    Update(0, 0);
    EXPECT_EQ(EnvGetViewDistance(m_env), 500.0f);
    EXPECT_EQ(FakeGrDevice().calls.back(), "SetFog ff000000 0 500");
}

TEST_F(EnvTest, AnUpdateDrivesPostProcessingAndTheWind) {
    MapWriteEnvDesc d = Desc({});
    d.records[0].wind = MapWriteEnvWind{90, 0, 0, 500};
    Load(d);
    Update(0, 0);
    EXPECT_NE(CallIndexOf("PostProcSetBloom 0.25 0"), -1);
    // Full tint strength is 255 / 256 after its trip through a byte.
    EXPECT_NE(CallIndexOf("PostProcSetBaseTint 0 ffffff 0.996094"), -1);
    const Vec3 wind = FakeModelGet().wind;
    EXPECT_NEAR(wind.x, 0, 1);
    // An azimuth of 90 degrees blows along y. The strength is 500 * 255 / 256 = 498, hence the
    // tolerance of 3.
    EXPECT_NEAR(wind.y, 500, 3);
    // Without a gust and with the same wind the models' wind stays.
    FakeModelGet().wind = {};
    // Wipes what the fake recorded: had the second update set the wind again, y would be back near
    // 500 instead of 0.
    Update(0, 0);
    EXPECT_EQ(FakeModelGet().wind.y, 0.0f);
    // A full gust swings it in the ground plane, at the same strength.
    m_env->envGlobal.windGust = 1;
    Update(0, 0);
    const Vec3 gust = FakeModelGet().wind;
    EXPECT_EQ(gust.z, 0.0f);
    EXPECT_NEAR(std::hypot(gust.x, gust.y), 500, 5);
}

TEST_F(EnvTest, TheNightModeSwapsTheGlobalLightAndGivesItBack) {
    Load(Desc({}));
    // A copy of the text, not the pointer: the show replaces the name in the record, and the
    // comparison after the stop needs the old one.
    const std::u16string dayRamp = m_env->envGlobal.skyTextures[0];
    const wchar* const textures[4] = {u"a", u"b", u"c", u"d"};
    EXPECT_EQ(EnvFireworksStart(m_env, textures, u"NightRamp", u"Bangs", 1), 1u);
    EXPECT_EQ(EnvFireworksStart(m_env, textures, u"NightRamp", u"Bangs", 1), 0u);  // one show at a time
    // A reference to the live record, so the checks after the stop see the restored values through
    // it.
    const EnvRecord& g = m_env->envGlobal;
    EXPECT_EQ(g.sunIntensity, 0.896094f);
    EXPECT_EQ(g.bloom, 0.6f);
    EXPECT_EQ(g.fogColor[2], 0);
    EXPECT_EQ(g.skyTextures[1], nullptr);
    // The night's ramp is the one the sky draws.
    EXPECT_EQ(std::u16string(g.skyTextures[0]), u"NightRamp");
    EnvFireworksStop(m_env);
    EXPECT_EQ(g.sunIntensity, 0.75f);
    EXPECT_EQ(std::u16string(g.skyTextures[0]), dayRamp);
    EXPECT_EQ(EnvNameRefCount(u"NightRamp"), 0u);
    // Only the global record exists here, so one reference is the balance from before the show.
    EXPECT_EQ(EnvNameRefCount(dayRamp.c_str()), 1u);
    // A show still running ends with the environment.
    EXPECT_EQ(EnvFireworksStart(m_env, textures, u"NightRamp", nullptr, 0), 1u);
}

// --- fades ---

class EnvFadeTest : public EnvTest {
protected:
    // The pond (tag 2) and a dormant dusk (tag 1) over it; tag 3 on the
    // global record.
    void SetUp() override {
        EnvTest::SetUp();
        // The pond and the dusk have the same centre and radii, so with the focus at the origin
        // both would weigh 1. Only the dormant mark keeps the dusk out of the blend.
        MapWriteEnvRecord pond = Circle(0, 0, 100, 200);
        pond.light = MapWriteEnvLight{0x203040, 0.25f, 0xE0F0FF, 0.5f};
        pond.tagged = true;
        pond.tag = 2;
        MapWriteEnvRecord dusk = Circle(0, 0, 100, 200);
        dusk.light = MapWriteEnvLight{0x605878, 0.375f, 0xFF9050, 0.25f};
        dusk.fog = MapWriteEnvFog{0x584860, 10, 1200, 0, 0};
        dusk.tagged = true;
        dusk.tag = 1;
        dusk.dormant = true;
        MapWriteEnvDesc d = Desc({pond, dusk});
        // Index 0 is the global record; the pond and the dusk become envArray[0] and envArray[1].
        d.records[0].tagged = true;
        d.records[0].tag = 3;
        Load(d);
    }
    float Light(u32 value) {
        // The lighting is read after an update of its own, so a call to EnvFade shows in the next
        // call of this helper.
        Update(0, 0);
        float out[ENV_LIGHT_VALUES];
        EnvGetLighting(m_env, out);
        return out[value];
    }
};

TEST_F(EnvFadeTest, ADormantRecordStaysOutUntilFadedOntoAnother) {
    EXPECT_EQ(Light(ENV_LIGHT_SUN_INTENSITY), 0.5f);
    EXPECT_EQ(Light(ENV_LIGHT_SUN_COLOR), (float)0xE0F0FF);
    // The target's tag comes first, then the source's: the pond takes the dusk's light. One update
    // of 0.1 later the whole change is expected, not a share of it.
    EnvFade(m_env, 2, 1, 3.0f);
    EXPECT_EQ(Light(ENV_LIGHT_SUN_INTENSITY), 0.25f);
    EXPECT_EQ(Light(ENV_LIGHT_SUN_COLOR), (float)0xFF9050);
    // The pond keeps its place and its groups: the dusk's fog is not its own.
    const EnvRecord* pond = m_env->envArray[0];
    EXPECT_EQ(pond->flags, (u32)ENV_GROUP_LIGHT);
    EXPECT_EQ(pond->outerRadiusSq, 40000.0f);
    // The dusk's fog ends at 1200, but the pond sets only light, so the global fog stays.
    EXPECT_EQ(Current().fogEnd, 9000.0f);
}

TEST_F(EnvFadeTest, FadesByTag) {
    struct Case {
        const char* what;
        u32 target, source;
        float pondSun, globalSun;
        size_t logged;
    };
    // A missing source logs one error and changes nothing. A missing target is no error: the
    // global record is faded in its place. The global record can also be a source through its own
    // tag.
    const Case cases[] = {
        {"onto itself", 2, 2, 0.5f, 0.75f, 0},
        {"an unknown source", 2, 9, 0.5f, 0.75f, 1},
        {"an unknown target fades the global record", 9, 1, 0.5f, 0.25f, 0},
        {"the global record as the source", 2, 3, 0.75f, 0.75f, 0},
    };
    for (const Case& c : cases) {
        EnvDestroy(m_env);
        m_env = nullptr;
        // A fade writes into the records, so each case needs a newly loaded environment; SetUp
        // also resets the fakes.
        SetUp();
        SvcLogCapture log;
        EnvFade(m_env, c.target, c.source, 0);
        EXPECT_EQ(m_env->envArray[0]->sunIntensity, c.pondSun) << c.what;
        EXPECT_EQ(m_env->envGlobal.sunIntensity, c.globalSun) << c.what;
        EXPECT_EQ(log.Count(u"EnvFade() could not find tagged environment 9", LOG_ERROR), c.logged) << c.what;
    }
}

TEST_F(EnvFadeTest, NamesAreReleasedWithTheEnvironment) {
    const wchar* ramp = m_env->envGlobal.skyTextures[0];
    ASSERT_TRUE(ramp);
    // Copied because the last check asks for the name after the environment has given up its
    // reference.
    const std::u16string name = ramp;
    // The local records set no sky, yet each holds a reference to the ramp it took over from the
    // global record.
    EXPECT_EQ(EnvNameRefCount(name.c_str()), 3u);  // the global record and both local ones
    EnvFade(m_env, 3, 2, 0);
    EXPECT_EQ(EnvNameRefCount(name.c_str()), 3u);
    EnvDestroy(m_env);
    m_env = nullptr;
    EXPECT_EQ(EnvNameRefCount(name.c_str()), 0u);
    EXPECT_EQ(FakeCalls().back(), "PostProcReset");
}

// --- lights ---

TEST_F(EnvTest, TheSunTurnsWithItsAngleAndTheFillLightFollowsItsIntensity) {
    struct Case {
        float degrees;
        Vec3 dir;
    };
    // The sun turns in the plane of x and z: its direction is (cos, 0, sin) of the angle. It is
    // ready straight after loading, without an update.
    const Case cases[] = {{0, {1, 0, 0}}, {90, {0, 0, 1}}, {180, {-1, 0, 0}}};
    for (const Case& c : cases) {
        MapWriteEnvDesc d = Desc({});
        d.records[0].sunAngle = c.degrees;
        Load(d);
        Vec3 sun;
        EnvGetSunDirection(m_env, &sun);
        EXPECT_NEAR(sun.x, c.dir.x, 1e-6f) << c.degrees;
        EXPECT_EQ(sun.y, 0.0f);
        EXPECT_NEAR(sun.z, c.dir.z, 1e-6f) << c.degrees;
        EnvDestroy(m_env);
        m_env = nullptr;
    }
    MapWriteEnvRecord bright = Circle(0, 0, 100, 200);
    bright.light = MapWriteEnvLight{0x000000, 0, 0xFFFFFF, 0.5f};
    Load(Desc({bright}));
    const FakeGrLight* fill = FakeGrLightOf(m_env->light.fillLight);
    // The fill light runs at 0.35 of the sun's intensity. Before the first update that is the
    // global record's 0.75; afterwards it is the 0.5 of the record around the focus.
    EXPECT_FLOAT_EQ(fill->intensity, 0.75f * 0.35f);
    EXPECT_NE(fill->zone, 0u);
    EXPECT_EQ(FakeGrLightOf(m_env->light.sunLight)->zone, 0u);
    Update(0, 0);
    EXPECT_FLOAT_EQ(fill->intensity, 0.5f * 0.35f);
    EXPECT_FLOAT_EQ(FakeGrLightOf(m_env->light.sunLight)->intensity, 0.5f);
    // Unchanged settings touch only the fill light's direction, turned 60
    // degrees from the view's back.
    FakeGrScene().lights.clear();
    Update(0, 0);
    ASSERT_EQ(FakeGrScene().lights.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(FakeGrScene().lights[0].rfind("LightSetDirection #" + std::to_string(fill->serial), 0), 0u);
    const Vec3 dir = fill->direction;
    // The cosine of 60 degrees, measured against the reversed view direction.
    EXPECT_NEAR(dir.x * -VIEW.x + dir.y * -VIEW.y + dir.z * -VIEW.z, 0.5f, 5e-3f);
}

}  // namespace
