// Debug displays: the effect model of each kind, the path and hull geometry
// they draw, the cached per-geometry geosets, and the complexity colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlDebug.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

// These ids name the streams that SetUp stores, and IdName turns an id into the name that Create
// takes.
constexpr u32 kPropId = 0x3001;
constexpr u32 kCharacterId = 0x3002;
// SetUp stores only the expanded stream under this id. Custom adds the collision stream, so a test
// can describe its own points and hulls.
constexpr u32 kCustomId = 0x3003;

// One collision point as PointsChunk writes it. z grows downward in these tests: a chain 30 above
// the ground has z = -30.
struct Point {
    u8 surface, flags;
    float x, y, z;
};

// The chunk holds the version, the record count, then for each point two bytes, a zero U16 and
// three floats. The zero fills the record so that its floats start four bytes in.
std::vector<u8> PointsChunk(const std::vector<Point>& points) {
    ModelWriteBytes b;
    b.U32(MODEL_COLLISION_POINT_VERSION);
    b.U32((u32)points.size());
    for (const Point& p : points) {
        b.U8(p.surface);
        b.U8(p.flags);
        b.U16(0);
        b.F3(p.x, p.y, p.z);
    }
    return b.out;
}

struct Hull {
    u32 kind;
    std::vector<std::array<float, 4>> planes;
};

// After the version and the hull count, each hull is written as its kind, its plane count and four
// floats per plane, so a Box adds two words and 24 floats.
std::vector<u8> HullsChunk(const std::vector<Hull>& hulls) {
    ModelWriteBytes b;
    b.U32(MODEL_HULL_VERSION);
    b.U32((u32)hulls.size());
    for (const Hull& h : hulls) {
        b.U32(h.kind);
        b.U32((u32)h.planes.size());
        for (const auto& plane : h.planes)
            for (float v : plane)
                b.F(v);
    }
    return b.out;
}

// A box from lo to hi as outward planes n.p + d <= 0.
Hull Box(u32 kind, Vec3 lo, Vec3 hi) {
    // With hi.x = 10 the first plane is {1, 0, 0, -10}: x = 10 gives 0 and lies on the face, x =
    // 11 gives 1 and lies outside. With lo.x = -10 the second is {-1, 0, 0, -10}, again 0 at x =
    // -10.
    return {kind,
            {{1, 0, 0, -hi.x}, {-1, 0, 0, lo.x}, {0, 1, 0, -hi.y}, {0, -1, 0, lo.y}, {0, 0, 1, -hi.z}, {0, 0, -1, lo.z}}};
}

class MdlDebug : public MdlInstanceFixture {
protected:
    void SetUp() override {
        MdlInstanceFixture::SetUp();
        PutStream(kPropId, MODEL_STREAM_EXPANDED, ModelWriteFile(ModelWriteKind::Prop));
        PutStream(kPropId, MODEL_STREAM_COLLISION, ModelWriteCollisionFile(ModelWriteKind::Prop));
        PutStream(kCharacterId, MODEL_STREAM_EXPANDED, ModelWriteFile(ModelWriteKind::Character));
        PutStream(kCharacterId, MODEL_STREAM_COLLISION, ModelWriteCollisionFile(ModelWriteKind::Character));
        PutStream(kCustomId, MODEL_STREAM_EXPANDED, ModelWriteFile(ModelWriteKind::Prop));
        // The tests run with an identity world transform on top of the stack. The single pop in
        // TearDown balances this push and comes before the base fixture is torn down.
        GrTransPush(GR_TRANSFORM_WORLD);
        GrTransIdentity(GR_TRANSFORM_WORLD);
    }
    void TearDown() override {
        GrTransPop(GR_TRANSFORM_WORLD, 1);
        MdlInstanceFixture::TearDown();
    }
    // Returns the object and not its handle, which suits tests that call functions taking a
    // CModel. Tests that go through ModelSetEffectModel or ModelSetMaterialMode need the handle
    // and call Create themselves.
    CModel* Make(u32 fileId) { return MdlGetModel(Create(IdName(fileId).c_str())); }
    // A prop whose collision file holds these chunks.
    CModel* Custom(const std::vector<Point>& points, const std::vector<Hull>& hulls) {
        // Stored before Make, so that the instance is created when its collision stream is already
        // in place.
        PutStream(kCustomId, MODEL_STREAM_COLLISION,
                  ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_COLLISION_POINTS, PointsChunk(points)},
                                                   {MODEL_CHUNK_HULLS, HullsChunk(hulls)}}));
        return Make(kCustomId);
    }
    // The ray through p along the axis hits the set from one side or the other.
    static bool Crosses(HGrGeoset set, Vec3 p, Vec3 dir) {
        const float far = 1000.0f;
        // The first ray starts 1000 units before p and looks forward, the second starts 1000 units
        // beyond p and looks back. Each passes in a distance of 2000, so the span covers 1000
        // units on both sides of p. Two directions are tried because the pick may meet a triangle
        // from one side only, and the probes do not test winding.
        for (float s : {1.0f, -1.0f}) {
            const Vec3 origin = {p.x - s * far * dir.x, p.y - s * far * dir.y, p.z - s * far * dir.z};
            const Vec3 d = {s * dir.x, s * dir.y, s * dir.z};
            float dist = 2 * far;
            if (GrGeosetIntersectCone(set, &origin, &d, 0, &dist))
                return true;
        }
        return false;
    }
    // Frees the parts at the end of the scope, also when a failed ASSERT returns early from the
    // test. Declared inside a loop, it gives each case empty parts to fill.
    struct Collected {
        MdlDebugParts parts;
        ~Collected() { MdlDebugPartsFree(&parts); }
    };
};

TEST(MdlDebugColor, ComplexityRunsFromWhiteOverGreenAndYellowToRed) {
    // One part more moves one step of 0x33: red and blue fall from 0 to 5 parts, red rises from 5
    // to 10, green falls from 10 to 15, and larger counts stay red. Three parts give 0xFF - 3 *
    // 0x33 = 0x66, hence 0x66FF66.
    struct Case {
        u32 parts, rgb;
    } cases[] = {
        {0, 0xFFFFFF},  {1, 0xCCFFCC},  {3, 0x66FF66},  {5, 0x00FF00},  {6, 0x33FF00},
        {10, 0xFFFF00}, {11, 0xFFCC00}, {14, 0xFF3300}, {15, 0xFF0000}, {40, 0xFF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MdlDebugComplexityColor(c.parts), 0xFF000000 | c.rgb) << c.parts;
}

TEST_F(MdlDebug, MaterialModeTwoColoursByThePartCount) {
    HModel handle = Create(IdName(kCharacterId).c_str());
    CModel* character = MdlGetModel(handle);
    // Two geosets, a cloud, the cape and a streak.
    ASSERT_EQ(MdlGeometryPartCount(&character->m_geom->m_data), 5u);
    EXPECT_EQ(ModelSetMaterialMode(handle, 2), 1u);
    // Five parts land exactly on pure green, 0x00FF00, here with a full alpha byte. A character
    // with another number of parts would need another colour, which is why the count is asserted
    // first.
    EXPECT_EQ(MdlDebugApplyComplexity(character), 0xFF00FF00);
    EXPECT_TRUE(character->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
}

TEST_F(MdlDebug, EachKindCollectsItsParts) {
    CModel* prop = Make(kPropId);
    CModel* character = Make(kCharacterId);
    const u32 sounds = character->m_skel->m_data.soundEffectCount;
    // These three checks give the rows for kinds 9 and 10 their meaning: the character must have
    // sounds and a light, and the prop must have no light.
    ASSERT_GT(sounds, 0u);
    ASSERT_GT(character->m_geom->m_data.lightCount, 0u);
    ASSERT_EQ(prop->m_geom->m_data.lightCount, 0u);
    // Materials are compared by handle, so the collected parts must refer to these very shared
    // materials and not to equal copies.
    const HGrMaterial flat = MdlTexFlatMaterial();
    const HGrMaterial m7 = MdlTexDebugMaterial(MDL_TEX_DEBUG_M7), m5 = MdlTexDebugMaterial(MDL_TEX_DEBUG_M5);
    const HGrMaterial m0 = MdlTexDebugMaterial(MDL_TEX_DEBUG_M0);
    // The crate's hull is of kind 0 (flag 12); its four ground points make one open chain.
    const u32 hull = 0x60CF6060;
    // materials and colors run parallel, one entry per expected geoset, in the order in which the
    // parts are collected. Kind 3 has to list the parts of kind 2 first and those of kind 1 after
    // them.
    struct Case {
        const char* what;
        CModel* model;
        u32 kind;
        std::vector<HGrMaterial> materials;  // null: a material of the effect model's own
        std::vector<u32> colors;
    } cases[] = {
        {"prop hulls", prop, 1, {flat}, {hull}},
        {"prop layers and walls", prop, 2, {m7, m5}, {0xFFFFFFFF, 0xFFFFFFFF}},
        {"prop layers, walls, hulls", prop, 3, {m7, m5, flat}, {0xFFFFFFFF, 0xFFFFFFFF, hull}},
        {"prop flat paths", prop, 4, {m0}, {0xFFFFFFFF}},
        {"prop cylinder 0", prop, 7, {nullptr}, {0x80808080}},
        {"prop cylinder 1", prop, 8, {nullptr}, {0x80808080}},
        {"prop without lights", prop, 9, {}, {}},
        {"character without hulls", character, 1, {}, {}},
        {"character light", character, 9, {flat}, {0xA8FFFF00}},
        {"no kind", prop, 0, {}, {}},
        {"past the kinds", prop, 11, {}, {}},
    };
    for (const Case& c : cases) {
        Collected got;
        MdlDebugCollect(c.model, c.kind, &got.parts);
        EXPECT_FALSE(got.parts.mirror) << c.what;
        // The count is asserted before the indexed reads below. For rows with empty lists, such as
        // kinds 0 and 11, it is the whole check.
        ASSERT_EQ(got.parts.geosets.Count(), c.materials.size()) << c.what;
        for (u32 i = 0; i < c.materials.size(); ++i) {
            EXPECT_NE(got.parts.geosets[i], nullptr) << c.what;
            EXPECT_EQ(got.parts.materials[i], c.materials[i]) << c.what << " " << i;
            EXPECT_EQ(got.parts.colors[i], c.colors[i]) << c.what << " " << i;
        }
    }
    Collected soundParts;
    MdlDebugCollect(character, 10, &soundParts.parts);
    // Each sound effect gives two geosets, so three effects would give six. The first pair differs
    // in colour and in alpha, 0xA8 and 0x7F, and every geoset is also entered in owned.
    ASSERT_EQ(soundParts.parts.geosets.Count(), 2 * sounds);
    EXPECT_EQ(soundParts.parts.colors[0], 0xA80000FFu);
    EXPECT_EQ(soundParts.parts.colors[1], 0x7F00FF00u);
    EXPECT_EQ(soundParts.parts.owned.Count(), 2 * sounds);
    // The crate's chain has no end record: shown up to its last point, with a log line.
    EXPECT_EQ(CountLines("Model: path chain without an end in '"), 1u);
}

TEST_F(MdlDebug, KindNineWithoutLightsGivesNoModel) {
    HModel prop = Create(IdName(kPropId).c_str());
    HModel character = Create(IdName(kCharacterId).c_str());
    ModelSetEffectModel(prop, 9);
    ModelSetEffectModel(character, 9);
    // The kind is stored even when it yields nothing to draw, so a nonzero effectModelKind does
    // not imply an effect model.
    EXPECT_EQ(MdlGetModel(prop)->effectModelKind, 9u);
    EXPECT_EQ(MdlGetModel(prop)->m_grEffectModel, nullptr);
    EXPECT_NE(MdlGetModel(character)->m_grEffectModel, nullptr);
    EXPECT_TRUE(Flags(character) & MODEL_INST_FLAG_CHANGED);
    EXPECT_FALSE(Flags(character) & MODEL_INST_FLAG_EFFECT_MIRRORS);
    // Every kind that has parts gives a model; switching back to 0 drops it.
    for (u32 kind : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // The kinds follow each other without a return to 0, so each call has to replace the
        // previous model. The step from 6 to 7 also shows that the mirror flag is cleared again.
        ModelSetEffectModel(prop, kind);
        EXPECT_NE(MdlGetModel(prop)->m_grEffectModel, nullptr) << kind;
        EXPECT_EQ((Flags(prop) & MODEL_INST_FLAG_EFFECT_MIRRORS) != 0, kind == 5 || kind == 6) << kind;
    }
    ModelSetEffectModel(prop, 0);
    EXPECT_EQ(MdlGetModel(prop)->m_grEffectModel, nullptr);
    EXPECT_FALSE(Flags(prop) & MODEL_INST_FLAG_EFFECT_MIRRORS);
}

TEST_F(MdlDebug, KindFiveTwiceRebuildsTheModelAndKeepsTheCachedLines) {
    HModel handle = Create(IdName(kCharacterId).c_str());
    CModel* model = MdlGetModel(handle);
    ModelSetEffectModel(handle, 5);
    ASSERT_NE(model->m_grEffectModel, nullptr);
    EXPECT_TRUE(Flags(handle) & MODEL_INST_FLAG_EFFECT_MIRRORS);
    const u32 geosets = model->m_geom->m_data.geosetCount;
    std::vector<HGrGeoset> lines;
    for (u32 i = 0; i < geosets; ++i) {
        // These handles are kept to compare with later calls: the same handle again means the
        // cached geoset was reused and not built a second time.
        lines.push_back(MdlDebugNormalGeoset(model->m_geom, i));
        EXPECT_NE(lines.back(), nullptr) << i;
    }
    // The duplicate keeps the first model alive across the rebuild. Otherwise its handle value
    // could be reused for the new model, and the comparison below would fail although a rebuild
    // took place. It needs its own HandleClose.
    HGrModel first = HandleDuplicate(model->m_grEffectModel);

    ModelSetEffectModel(handle, 5);
    EXPECT_NE(model->m_grEffectModel, first);
    for (u32 i = 0; i < geosets; ++i)
        EXPECT_EQ(MdlDebugNormalGeoset(model->m_geom, i), lines[i]) << i;
    HandleClose(first);

    // A second instance of the file takes the same cached lines.
    HModel other = Create(IdName(kCharacterId).c_str());
    ModelSetEffectModel(other, 5);
    EXPECT_EQ(MdlDebugNormalGeoset(MdlGetModel(other)->m_geom, 0), lines[0]);
    Collected got;
    MdlDebugCollect(model, 5, &got.parts);
    EXPECT_TRUE(got.parts.mirror);
    // Kind 5 gives one replacement per geoset and a single material for all of them.
    EXPECT_EQ(got.parts.replace.Count(), geosets);
    EXPECT_EQ(got.parts.replaceMaterial, MdlTexDebugMaterial(MDL_TEX_DEBUG_M3));
}

TEST_F(MdlDebug, SkinColoursReplaceEveryGeosetKeepingItsMaterial) {
    CModel* model = Make(kCharacterId);
    Collected got;
    MdlDebugCollect(model, 6, &got.parts);
    EXPECT_TRUE(got.parts.mirror);
    // A null replaceMaterial means that each geoset keeps its own material; kind 5, in contrast,
    // sets one.
    EXPECT_EQ(got.parts.replaceMaterial, nullptr);
    ASSERT_EQ(got.parts.replace.Count(), model->m_geom->m_data.geosetCount);
    for (u32 i = 0; i < got.parts.replace.Count(); ++i) {
        EXPECT_NE(got.parts.replace[i], nullptr) << i;
        EXPECT_EQ(got.parts.replace[i], MdlDebugSkinGeoset(model->m_geom, i));
    }
}

TEST_F(MdlDebug, PathChainsBecomeWallsStripsAndSquares) {
    // END marks the last record of a chain, and SEED marks a point that stands alone and becomes a
    // square.
    const u8 END = MODEL_FLAG_COLLISION_END, SEED = MODEL_FLAG_COLLISION_POINT;
    CModel* model = Custom(
        {
            {0, 0, 0, 0, 0}, {0, END, 100, 0, 0},          // a ground chain along x
            {1, 0, 0, 50, -30}, {1, END, 100, 50, -30},    // a walking surface's chain, 30 up
            {0, SEED, 200, 200, 0},                        // a seed point
            {0, END, 300, 300, 0},                         // a chain of one record: nothing
        },
        {});
    Collected walls, flats;
    MdlDebugCollect(model, 2, &walls.parts);
    MdlDebugCollect(model, 4, &flats.parts);
    // Collision layer, ground walls, surface walls; ground strips, surface strips, squares.
    ASSERT_EQ(walls.parts.geosets.Count(), 3u);
    ASSERT_EQ(flats.parts.geosets.Count(), 3u);
    EXPECT_EQ(walls.parts.materials[2], MdlTexDebugMaterial(MDL_TEX_DEBUG_M6));
    EXPECT_EQ(flats.parts.materials[2], MdlTexDebugMaterial(MDL_TEX_DEBUG_M2));
    // The index in the line counts records from 0: two chains of two records, the seed point, then
    // the lone record at 5.
    EXPECT_EQ(CountLines("Model: path chain of one point at 5"), 1u);

    const Vec3 alongY = {0, 1, 0}, down = {0, 0, 1};
    // set indexes walls or flats, as flat selects. In walls the collision layer takes index 0, so
    // the ground walls are 1, while the ground strips in flats are 0. Probes come in pairs close
    // to an edge: the seed at (200, 200) is hit 19 units aside and missed at 21.
    struct Probe {
        const char* what;
        u32 set;
        bool flat;
        Vec3 at, dir;
        bool hit;
    } probes[] = {
        {"ground wall, 90 up", 1, false, {50, 0, -90}, alongY, true},
        {"ground wall, 90 down", 1, false, {50, 0, 90}, alongY, true},
        {"above the ground wall", 1, false, {50, 0, -110}, alongY, false},
        {"past the ground chain's end", 1, false, {110, 0, 0}, alongY, false},
        {"surface wall, 20 above it", 2, false, {50, 50, -50}, alongY, true},
        {"surface wall stops at the surface", 2, false, {50, 50, -25}, alongY, false},
        {"ground strip, 9 aside", 0, true, {50, 9, 0}, down, true},
        {"ground strip ends at 10", 0, true, {50, 11, 0}, down, false},
        {"surface strip, 4 aside", 1, true, {50, 46, -30}, down, true},
        {"surface strip ends at 5", 1, true, {50, 44, -30}, down, false},
        {"seed square corner", 2, true, {219, 181, 0}, down, true},
        {"outside the seed square", 2, true, {221, 200, 0}, down, false},
    };
    for (const Probe& p : probes) {
        const MdlDebugParts& parts = p.flat ? flats.parts : walls.parts;
        EXPECT_EQ(Crosses(parts.geosets[p.set], p.at, p.dir), p.hit) << p.what;
    }
}

TEST_F(MdlDebug, HullsBecomeClosedMeshesWoundAsModelGeosets) {
    std::vector<std::array<float, 4>> tooMany;
    // The loop runs up to and including the limit, which makes one plane more than a hull may
    // have.
    for (u32 i = 0; i <= MDL_DEBUG_MAX_HULL_PLANES; ++i)
        tooMany.push_back({0, 0, 1, -(float)i});
    CModel* model = Custom({}, {Box(0, {-10, -10, -40}, {10, 10, 0}), Box(4, {50, 50, -5}, {60, 60, 0}),
                                {3, tooMany}, Box(1, {-5, 100, -5}, {5, 110, 5}),
                                // From a broken file: a plane of no direction, corners at the float range's end.
                                {2, {{NAN, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, -3e38f}, {-1, 0, 0, -3e38f},
                                     {0, 1, 0, -3e38f}, {0, -1, 0, -3e38f}, {0, 0, 1, -3e38f}, {0, 0, -1, -3e38f}}}});
    Collected got;
    MdlDebugCollect(model, 1, &got.parts);
    // Five hulls go in and four come out, as the one with too many planes is left out and logged
    // by its index, 2. The last hull must still give a geoset, although its width of 6e38 is
    // beyond the float range.
    ASSERT_EQ(got.parts.geosets.Count(), 4u);
    const std::vector<u32> colors(got.parts.colors.begin(), got.parts.colors.end());
    EXPECT_EQ(colors, (std::vector<u32>{0x60CF6060, 0x6000FFFF, 0x6000FF00, 0x600000FF}));
    EXPECT_EQ(CountLines("Model: collision hull 2 of '"), 1u);

    // Wound as the model's own geosets are: the picking test meets the near
    // side of a closed box, as it does on the crate's geoset.
    CModel* crate = Make(kPropId);
    // The geosets of the levels must be built before m_lodGeosets is read below.
    ASSERT_TRUE(MdlBuildLodGeosets(crate->m_geom));
    const Vec3 above = {0, 0, -100}, downward = {0, 0, 1};
    float crateDist = 1000;
    ASSERT_TRUE(GrGeosetIntersectCone(crate->m_geom->m_lodGeosets[0][0], &above, &downward, 0, &crateDist));
    EXPECT_NEAR(crateDist, 68, 1e-3);  // its top at -32, not its foot at z = 0
    // Hull 0 spans -10 to 10 in x and y and -40 to 0 in z, so from z = -100 its top is 60 away. If
    // the faces were wound the other way, the rays would meet the far sides, at 100, 140, 60 and
    // 70.
    struct Ray {
        Vec3 origin, dir;
        float dist;
    } rays[] = {
        {{0, 0, -100}, {0, 0, 1}, 60},
        {{0, 0, 100}, {0, 0, -1}, 100},
        {{-50, 0, -20}, {1, 0, 0}, 40},
        {{3, 60, -20}, {0, -1, 0}, 50},
    };
    for (const Ray& r : rays) {
        // Set anew for each ray, since the call writes the hit distance into it.
        float dist = 1000;
        EXPECT_TRUE(GrGeosetIntersectCone(got.parts.geosets[0], &r.origin, &r.dir, 0, &dist)) << r.dist;
        EXPECT_NEAR(dist, r.dist, 1e-3);
    }
    float dist = 1000;
    const Vec3 miss = {20, 0, -100}, down = {0, 0, 1};
    EXPECT_FALSE(GrGeosetIntersectCone(got.parts.geosets[0], &miss, &down, 0, &dist));
}

}  // namespace
