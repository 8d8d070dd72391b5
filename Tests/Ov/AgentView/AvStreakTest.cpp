#include "AvStreak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct Vertex {
    float x, y, z;
    u32 color;
    float u, v;
};

class AvStreakTest : public testing::Test {
protected:
    void SetUp() override {
        FakeModelGet() = {};
        FakeGrSceneReset();
        model = FakeModelCreateBare();
        SetPoints({0, 0, 0}, {0, 0, -20});
    }
    void TearDown() override {
        AvStreakShutdown();
        HandleCloseSafe(model);
        EXPECT_EQ(FakeModelLiveCount(), 0u);
    }
    static void SetPoints(const Vec3& a, const Vec3& b) {
        FakeModelGet().linkPoints[STREAK_LINK_KEY] = {{a, b}, {}};
    }
    // Updates every streak one frame; the graphics models it appended.
    static std::vector<HGrModel> Step(float seconds = FRAME) {
        TGrowArray<HGrModel> list;
        AvStreakUpdateAll(seconds, &list);
        return std::vector<HGrModel>(list.begin(), list.end());
    }
    // The segments of the streak drawn by the only graphics model of a frame.
    static std::vector<Vertex> Vertices(HGrModel grModel) {
        const FakeGrModel* object = FakeGrModelOf(grModel);
        const FakeGrDynaset* dynaset = FakeGrDynasetOf(object->geoset);
        std::vector<Vertex> out(dynaset->vertices.size() / sizeof(Vertex));
        std::memcpy(out.data(), dynaset->vertices.data(), out.size() * sizeof(Vertex));
        return out;
    }
    static u32 Alpha(const Vertex& v) { return v.color >> 24; }

    HModel model = nullptr;
};

TEST_F(AvStreakTest, ClassRowsComeFromTheConstantTable) {
    struct Row {
        u32 index;
        AvStreakClass expected;
    };
    const Row rows[] = {
        {0, {0, 0.0f, 0, 0, 0, 0, 0}},
        {1, {128, 0.1f, 0, 0, 156, 100, 32}},
        {7, {128, 0.2f, 85014, 91, 4, 249, 192}},
        {9, {128, 1.5f, 9192, 136, 136, 136, 200}},
        {12, {128, 1.0f, 9192, 83, 100, 50, 128}},
        {21, {128, 1.0f, 9192, 3, 27, 71, 128}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const AvStreakClass c = AvStreakGetClass(row.index);
        EXPECT_EQ(c.segmentCount, row.expected.segmentCount);
        EXPECT_FLOAT_EQ(c.fadeTime, row.expected.fadeTime);
        EXPECT_EQ(c.textureFile, row.expected.textureFile);
        EXPECT_EQ(c.hue, row.expected.hue);
        EXPECT_EQ(c.saturation, row.expected.saturation);
        EXPECT_EQ(c.value, row.expected.value);
        EXPECT_EQ(c.alpha, row.expected.alpha);
    }
}

TEST_F(AvStreakTest, CurvePassesThroughItsEndsAlongTheOlderTangent) {
    const Vec3 p0 = {-10, 0, 0}, p1 = {0, 0, 0}, p2 = {10, 20, 0};
    const Vec3 q0 = AvStreakCurvePoint(0, p0, p1, p2), q1 = AvStreakCurvePoint(1, p0, p1, p2);
    EXPECT_EQ(q0.x, 0);
    EXPECT_EQ(q0.y, 0);
    EXPECT_FLOAT_EQ(q1.x, 10);
    EXPECT_FLOAT_EQ(q1.y, 20);
    // h = 0.75 / 4 - 0.25 / 8 = 0.15625, g = 0.25.
    const Vec3 half = AvStreakCurvePoint(0.5f, p0, p1, p2);
    EXPECT_FLOAT_EQ(half.x, (0.15625f - 0.25f) * -10 + (0.15625f + 0.25f) * 10);
    EXPECT_FLOAT_EQ(half.y, (0.15625f + 0.25f) * 20);
}

// Class 12 for half a second: 256 segments a second, about four a frame at
// 60 frames a second, laid along the curve from the last sample.
TEST_F(AvStreakTest, EmitsAtItsRateAlongTheCurve) {
    AvStreakCreate(12, model, 0.5f, STREAK_FLAG_NO_HANDLE, false);
    const Vec3 a1 = {30, 0, 0}, b1 = {30, 0, -20};
    SetPoints(a1, b1);
    std::vector<HGrModel> drawn = Step();
    ASSERT_EQ(drawn.size(), 1u);
    std::vector<Vertex> v = Vertices(drawn[0]);
    // floor(256 / 60) = 4 segments, the first from the creation sample.
    ASSERT_EQ(v.size(), 4u * 6);
    const Vec3 a0 = {0, 0, 0}, b0 = {0, 0, -20};
    for (u32 s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const Vertex* seg = &v[s * 6];
        const float x = (float)(s + 1) / 4;
        const Vec3 a = s == 3 ? a1 : AvStreakCurvePoint(x, a0, a0, a1);
        const Vec3 b = s == 3 ? b1 : AvStreakCurvePoint(x, b0, b0, b1);
        EXPECT_FLOAT_EQ(seg[2].x, a.x);
        EXPECT_FLOAT_EQ(seg[5].z, b.z);
        EXPECT_FLOAT_EQ(seg[5].x, b.x);
        // Older edge B, A; new edge A, B; the second triangle repeats two.
        const Vec3 oldA = s ? Vec3{v[s * 6 - 2].x, v[s * 6 - 2].y, v[s * 6 - 2].z} : a0;
        EXPECT_FLOAT_EQ(seg[1].x, oldA.x);
        EXPECT_EQ(std::memcmp(&seg[3], &seg[0], sizeof(Vertex)), 0);
        EXPECT_EQ(std::memcmp(&seg[4], &seg[2], sizeof(Vertex)), 0);
        EXPECT_FLOAT_EQ(seg[0].u, 0.1f * (float)s);
        EXPECT_FLOAT_EQ(seg[2].u, 0.1f * (float)s + 0.1f);
        EXPECT_EQ(seg[1].v, 1.0f);
        EXPECT_EQ(seg[0].v, 0.0f);
        EXPECT_EQ(Alpha(seg[2]), 128u);
        EXPECT_EQ(seg[2].color & 0xFFFFFF, 0u);
    }
    // After half a second all 128 are out, and no more come.
    for (int frame = 1; frame < 31; ++frame)
        drawn = Step();
    EXPECT_EQ(Vertices(drawn[0]).size(), 128u * 6);
}

// A segment of alpha 128 fading over 1 s loses round(128 / 60) = 2 a frame
// and is dead after 64 frames; the streak ends with its last segment.
TEST_F(AvStreakTest, SegmentsFadeAndTheStreakEndsWithTheLast) {
    // 2048 segments a second: 32 in the first step, the rest by the third frame.
    AvStreakCreate(12, model, 1.0f / 16, STREAK_FLAG_NO_HANDLE, false);
    std::vector<HGrModel> drawn = Step(1.0f / 64);
    ASSERT_EQ(Vertices(drawn[0]).size(), 32u * 6);
    for (u32 frame = 1; frame <= 64; ++frame) {
        drawn = Step(FRAME);
        ASSERT_EQ(drawn.size(), 1u) << frame;
        const std::vector<Vertex> v = Vertices(drawn[0]);
        EXPECT_EQ(Alpha(v[2]), 128 - 2 * frame) << frame;
        EXPECT_EQ(Alpha(v[4]), Alpha(v[2])) << frame;
        if (frame == 3) {
            EXPECT_EQ(v.size(), 128u * 6);
        }
    }
    // The last segments came at the third frame: their 64th fade ends the streak.
    for (u32 frame = 65; frame < 67; ++frame)
        EXPECT_EQ(Step(FRAME).size(), 1u) << frame;
    EXPECT_EQ(Step(FRAME).size(), 0u);
    EXPECT_EQ(AvStreakCount(), 0u);
}

// Class 1 fades in a tenth of a second while it emits for a whole one: dead
// segments are rebuilt in place, so the dynaset stops growing, and the
// texture runs on along all 128.
TEST_F(AvStreakTest, DeadSegmentsAreReused) {
    AvStreakCreate(1, model, 1.0f, STREAK_FLAG_NO_HANDLE, false);
    size_t most = 0;
    float lastU = 0;
    for (u32 frame = 1; frame <= 61; ++frame) {
        SetPoints({(float)frame, 0, 0}, {(float)frame, 0, -20});
        const std::vector<HGrModel> drawn = Step();
        ASSERT_EQ(drawn.size(), 1u) << frame;
        const std::vector<Vertex> v = Vertices(drawn[0]);
        most = std::max(most, v.size() / 6);
        for (size_t i = 0; i < v.size(); i += 6)
            lastU = std::max(lastU, v[i + 2].u);
    }
    // 32 alpha at 5 a frame lasts 7 frames, about 2 segments a frame.
    EXPECT_LE(most, 20u);
    EXPECT_FLOAT_EQ(lastU, 12.8f);
}

TEST_F(AvStreakTest, FallbackRibbonStandsOnLinkPointZero) {
    FakeModelGet().linkPoints.clear();
    FakeModelGet().linkPoints[0] = {{{1, 2, 3}}, {}};
    EXPECT_EQ(AvStreakCreate(12, model, 0.5f, STREAK_FLAG_NO_HANDLE, false), nullptr);
    EXPECT_EQ(AvStreakCount(), 0u);
    AvStreakCreate(12, model, 0.5f, STREAK_FLAG_NO_HANDLE, true);
    const std::vector<HGrModel> drawn = Step(1.0f / 256);
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<Vertex> v = Vertices(drawn[0]);
    ASSERT_EQ(v.size(), 6u);
    // A 10-unit vertical ribbon: A 5 above (z down), B 5 below.
    EXPECT_EQ(v[1].z, -2.0f);
    EXPECT_EQ(v[0].z, 8.0f);
    EXPECT_EQ(v[2].x, 1.0f);
    EXPECT_EQ(v[5].y, 2.0f);
}

TEST_F(AvStreakTest, UnusableCreationsMakeNoStreak) {
    const float durations[] = {0.0f, -1.0f, 60.0f, 1e9f, INFINITY, NAN};
    for (float duration : durations) {
        SCOPED_TRACE(duration);
        EXPECT_EQ(AvStreakCreate(12, model, duration, 0, true), nullptr);
    }
    EXPECT_EQ(AvStreakCreate(12, nullptr, 1.0f, 0, true), nullptr);
    // Class 0 has no segments: it would never end.
    EXPECT_EQ(AvStreakCreate(0, model, 1.0f, 0, true), nullptr);
    FakeModelGet().linkPoints.clear();
    EXPECT_EQ(AvStreakCreate(12, model, 1.0f, 0, true), nullptr);
    SetPoints({0, 0, 0}, {INFINITY, 0, 0});
    EXPECT_EQ(AvStreakCreate(12, model, 1.0f, 0, true), nullptr);
    EXPECT_EQ(AvStreakCount(), 0u);
    SetPoints({0, 0, 0}, {0, 0, -20});
    HStreak streak = AvStreakCreate(12, model, 59.9f, 0, false);
    EXPECT_NE(streak, nullptr);
    HandleClose(streak);
}

// The handle only keeps the object; the list draws it until it ends, and a
// model that loses its points ends it.
TEST_F(AvStreakTest, ListOwnsTheDrawingAndAGoneModelEndsIt) {
    HStreak kept = AvStreakCreate(3, model, 0.5f, 0, false);
    ASSERT_NE(kept, nullptr);
    AvStreakCreate(5, model, 0.5f, STREAK_FLAG_NO_HANDLE, false);
    EXPECT_EQ(AvStreakCount(), 2u);
    TGrowArray<HGrModel> list;
    EXPECT_EQ(AvStreakUpdateAll(FRAME, &list), 1u);
    EXPECT_EQ(list.Count(), 2u);
    for (HGrModel grModel : list)
        EXPECT_EQ(FakeGrModelOf(grModel)->viewStates, 1u);

    FakeModelGet().linkPoints.clear();
    list.SetCount(0);
    EXPECT_EQ(AvStreakUpdateAll(FRAME, &list), 0u);
    EXPECT_EQ(AvStreakCount(), 0u);
    // The model is still held by the handle's streak until the handle goes.
    HandleClose(model);
    model = nullptr;
    EXPECT_EQ(FakeModelLiveCount(), 1u);
    HandleClose(kept);
}

TEST_F(AvStreakTest, TextureAndMaterialFollowTheClass) {
    AvStreakCreate(12, model, 0.5f, STREAK_FLAG_NO_HANDLE, false);
    AvStreakCreate(1, model, 0.5f, STREAK_FLAG_NO_HANDLE, false);
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(9192, name);
    ASSERT_EQ(FakeGrScene().fileTextures.size(), 1u);
    EXPECT_EQ(FakeGrScene().fileTextures[0], std::u16string(name));
    const std::vector<HGrModel> drawn = Step();
    ASSERT_EQ(drawn.size(), 2u);
    for (HGrModel grModel : drawn) {
        const FakeGrModel* object = FakeGrModelOf(grModel);
        EXPECT_EQ(object->layer, 2u);
        EXPECT_EQ(FakeGrDynasetOf(object->geoset)->fvf, 0x109u);
        const FakeGrMaterial* material = FakeGrMaterialOf(object->material);
        ASSERT_EQ(material->texOps.size(), 1u);
        EXPECT_EQ(material->texOps[0], (u32)GR_TEXOP_BLEND);
        EXPECT_EQ(material->layerFlags[0], 66u);
        EXPECT_EQ(material->renderFlags, 0xC2u);
    }
    const FakeGrMaterial* plain = FakeGrMaterialOf(FakeGrModelOf(drawn[1])->material);
    EXPECT_EQ(FakeGrTextureOf(plain->textures[0])->color, 0xFFC04040u);
}

}  // namespace
