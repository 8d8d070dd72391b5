// Streak ribbons: drops, fading, the ring, and the vertices and indices the
// back end pulls.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Gr/Private/GrStreak.h"

namespace {

class Streak {
public:
    Streak() : m_handle(GrStreakCreate(0)) {}
    ~Streak() { HandleClose(m_handle); }
    CIGrStreak* Object() const { return static_cast<CIGrStreak*>(HandleGetObject(m_handle, GR_KEY_DYNASET)); }
    HGrStreak Handle() const { return m_handle; }
    void Update(u32 emitter, float dt, Vec3 a, Vec3 b, Vec3 velocity = {}) {
        GrStreakUpdateEmitter(m_handle, emitter, dt, &a, &velocity, &b, &velocity);
    }
    struct Drawn {
        std::vector<GrEffectVertex> vertices;
        std::vector<u16> indices;
    };
    Drawn Draw(u32 drawFlags = 0) const {
        Drawn d;
        d.vertices.resize(Object()->GetVertexCount());
        d.indices.resize(Object()->GetIndexCount());
        u32 outFlag = 7;
        Object()->OutputVertices((u32)d.vertices.size(), d.vertices.data(), Object()->GetVertexFvf(),
                                 (u32)d.indices.size(), d.indices.data(), nullptr, nullptr, &outFlag, drawFlags);
        EXPECT_EQ(outFlag, 0u);
        return d;
    }

private:
    HGrStreak m_handle;
};

TEST(GrStreak, RingCoversALifetimeOfDropsPlusThree) {
    Streak s;
    const u32 e = GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    ASSERT_EQ(e, 0u);
    EXPECT_EQ(s.Object()->Emitter(e).capacity, 7u);
    EXPECT_EQ(s.Object()->GetVertexFvf(), 0x109u);
}

TEST(GrStreak, BadEmitterValuesAreRefused) {
    Streak s;
    struct Case {
        float life, period;
    } cases[] = {{0.0f, 0.1f}, {1.0f, 0.0f}, {-1.0f, 0.1f}, {1.0f, -0.1f}, {1.0f, 1.0f / 8192.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(GrStreakAddEmitter(s.Handle(), c.life, c.period, 1.0f, 0), GR_EFFECT_INVALID_INDEX)
            << c.life << " " << c.period;
    // All rings together stay within 16-bit indices: 8 of 4,096 segments fill them.
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(GrStreakAddEmitter(s.Handle(), 4093.0f, 1.0f, 1.0f, 0), i);
    EXPECT_EQ(GrStreakAddEmitter(s.Handle(), 1.0f, 1.0f, 1.0f, 0), GR_EFFECT_INVALID_INDEX);
    // An unknown emitter is ignored.
    const u32 color = 0x12345678;
    GrStreakSetColor(s.Handle(), 0, &color);
    s.Update(9, 0.1f, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(s.Object()->GetVertexCount(), 0u);
}

TEST(GrStreak, FirstShortUpdateGivesOnlyTheHeadWithTwoVerticesAndNoIndices) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    s.Update(0, 0.1f, {1, 2, 3}, {1, 5, 3});
    EXPECT_EQ(s.Object()->Emitter(0).count, 1u);
    const Streak::Drawn d = s.Draw();
    ASSERT_EQ(d.vertices.size(), 2u);
    EXPECT_TRUE(d.indices.empty());
    EXPECT_EQ(d.vertices[0].y, 2.0f);
    EXPECT_EQ(d.vertices[1].y, 5.0f);
    EXPECT_EQ(d.vertices[0].u, 1.0f) << "the head sits at 1";
    EXPECT_EQ(d.vertices[0].v, 0.0f);
    EXPECT_EQ(d.vertices[1].v, 1.0f);
    EXPECT_EQ(d.vertices[0].color, 0xFFFFFFFFu);
}

TEST(GrStreak, DropsFollowTheMotionAndQuadsJoinNeighbours) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    s.Update(0, 0.1f, {0, 0, 0}, {0, 1, 0});
    // 0.5 s more: the lone first head stays as the trail's start, then two
    // drops (timer 0.6: at 0.25 and 0.5) and the new head.
    s.Update(0, 0.5f, {6, 0, 0}, {6, 1, 0});
    const StreakEmitter& e = s.Object()->Emitter(0);
    ASSERT_EQ(e.count, 4u);
    EXPECT_NEAR(e.timer, 0.1f, 1e-6f);
    EXPECT_NEAR(e.At(0).u, 0.1f, 1e-6f);
    EXPECT_NEAR(e.At(0).fade, 0.5f, 1e-6f);
    EXPECT_NEAR(e.At(1).u, 0.25f, 1e-6f);
    EXPECT_NEAR(e.At(2).u, 0.5f, 1e-6f);
    EXPECT_NEAR(e.At(2).fade, 1.0f - 0.1f, 1e-6f);
    // Dropped points lie on the path between the last point and this one.
    EXPECT_GT(e.At(1).pointA.x, 0.0f);
    EXPECT_LT(e.At(1).pointA.x, e.At(2).pointA.x);
    EXPECT_LT(e.At(2).pointA.x, 6.0f);

    const Streak::Drawn d = s.Draw();
    ASSERT_EQ(d.vertices.size(), 8u);
    const std::vector<u16> expected = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 4, 6, 7, 4, 7, 5};
    EXPECT_EQ(d.indices, expected);
    // Fade scales the colour's alpha; the head is at 1, older drops before it.
    EXPECT_EQ(d.vertices[6].color >> 24, 0xFFu);
    EXPECT_EQ(d.vertices[4].color >> 24, (u32)(0.9f * 255.0f));
    EXPECT_NEAR(d.vertices[4].u, (0.5f - 0.6f) + 1.0f, 1e-6f);
    // Halved channels for the draw flag 0x2000.
    EXPECT_EQ(s.Draw(0x2000).vertices[6].color, 0x7F7F7F7Fu);
}

TEST(GrStreak, SecondEmitterIndicesStartAfterTheFirstsVertices) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    s.Update(0, 0.3f, {0, 0, 0}, {0, 1, 0});  // one drop + head
    s.Update(1, 0.1f, {0, 0, 0}, {0, 1, 0});  // head only
    s.Update(1, 0.2f, {1, 0, 0}, {1, 1, 0});  // first head, one drop, head
    const Streak::Drawn d = s.Draw();
    ASSERT_EQ(d.vertices.size(), 10u);
    const std::vector<u16> expected = {0, 2, 3, 0, 3, 1, 4, 6, 7, 4, 7, 5, 6, 8, 9, 6, 9, 7};
    EXPECT_EQ(d.indices, expected);
}

// The rings share one block, which an emitter added later grows and moves:
// live segments move with it and each ring keeps to its own place.
TEST(GrStreak, EmitterAddedLaterKeepsTheFirstsLiveSegments) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    s.Update(0, 0.3f, {0, 0, 0}, {0, 1, 0});
    s.Update(0, 0.3f, {2, 0, 0}, {2, 1, 0});
    const Streak::Drawn before = s.Draw();
    ASSERT_GE(before.vertices.size(), 4u);
    for (u32 i = 0; i < 20; ++i)
        GrStreakAddEmitter(s.Handle(), 1.0f, 0.01f, 1.0f, 0);
    for (u32 e = 1; e <= 20; ++e)
        s.Update(e, 0.5f, {9, 9, 9}, {9, 9, 8});  // fifty drops into its ring
    const Streak::Drawn after = s.Draw();
    ASSERT_GT(after.vertices.size(), before.vertices.size());
    EXPECT_EQ(0, std::memcmp(after.vertices.data(), before.vertices.data(),
                             before.vertices.size() * sizeof(GrEffectVertex)));
    s.Update(0, 0.3f, {4, 0, 0}, {4, 1, 0});
    const StreakEmitter& first = s.Object()->Emitter(0);
    const StreakEmitter& second = s.Object()->Emitter(1);
    EXPECT_EQ(first.At(first.count - 1).pointA.x, 4.0f) << "the head";
    EXPECT_GT(second.count, 2u);
    EXPECT_EQ(second.At(second.count - 1).pointA.x, 9.0f) << "untouched by the first's update";
}

TEST(GrStreak, LongFrameRecordsNothingOlderThanTheLifetime) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    s.Update(0, 0.1f, {0, 0, 0}, {0, 1, 0});
    s.Update(0, 10.0f, {1, 0, 0}, {1, 1, 0});
    const StreakEmitter& e = s.Object()->Emitter(0);
    EXPECT_LE(e.count, e.capacity);
    for (u32 i = 0; i < e.count; ++i)
        EXPECT_GE(e.At(i).fade, 0.0f);
    EXPECT_LE(e.count, 6u) << "at most a lifetime of drops and the head";
    EXPECT_EQ(s.Object()->GetVertexCount(), 2 * e.count);
    // A step far past float precision still drops at most a lifetime's worth.
    for (float huge : {1e10f, 1e20f, 3e38f}) {
        s.Update(0, huge, {2, 0, 0}, {2, 1, 0});
        EXPECT_LE(e.count, 6u) << huge;
        EXPECT_LE(e.timer, 1.25f) << huge;
    }
}

// Such a step would leave the timer and every fade broken for good.
TEST(GrStreak, StepsThatAreNotAForwardNumberAreIgnored) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, GR_STREAK_DISTANCE_TIME);
    s.Update(0, 0.3f, {0, 0, 0}, {0, 1, 0});
    s.Update(1, 0.3f, {0, 0, 0}, {0, 1, 0});
    const StreakEmitter& e = s.Object()->Emitter(0);
    const u32 count = e.count;
    const float timer = e.timer, fade = e.At(0).fade;
    for (float dt : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.1f}) {
        s.Update(0, dt, {5, 0, 0}, {5, 1, 0});
        EXPECT_EQ(e.count, count) << dt;
        EXPECT_EQ(e.timer, timer) << dt;
        EXPECT_EQ(e.At(0).fade, fade) << dt;
    }
    // By distance, a point at infinity is no step either.
    const float distanceTimer = s.Object()->Emitter(1).timer;
    s.Update(1, 0.1f, {kInf, 0, 0}, {0, 1, 0});
    EXPECT_EQ(s.Object()->Emitter(1).timer, distanceTimer);
    s.Update(0, 0.3f, {1, 0, 0}, {1, 1, 0});
    EXPECT_GT(e.count, count) << "a good step still drops";
    for (const GrEffectVertex& v : s.Draw().vertices)
        EXPECT_TRUE(std::isfinite(v.x)) << "nothing of the ignored steps is drawn";
}

TEST(GrStreak, DistanceTimeWithStillPointsNeitherFadesNorDrops) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, GR_STREAK_DISTANCE_TIME);
    s.Update(0, 0.1f, {0, 0, 0}, {0, 1, 0});
    s.Update(0, 0.6f, {0.6f, 0, 0}, {0.6f, 1, 0});  // moved 0.6: two drops
    const u32 count = s.Object()->Emitter(0).count;
    ASSERT_EQ(count, 4u);
    const float fade = s.Object()->Emitter(0).At(0).fade;
    for (int i = 0; i < 5; ++i)
        s.Update(0, 1.0f, {0.6f, 0, 0}, {0.6f, 1, 0});
    EXPECT_EQ(s.Object()->Emitter(0).count, count);
    EXPECT_EQ(s.Object()->Emitter(0).At(0).fade, fade);
}

TEST(GrStreak, SegmentsFadeOutAndLeave) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    for (int i = 0; i < 40; ++i)
        s.Update(0, 0.1f, {(float)i, 0, 0}, {(float)i, 1, 0});
    const StreakEmitter& e = s.Object()->Emitter(0);
    EXPECT_LE(e.count, e.capacity);
    EXPECT_GE(e.count, 4u);
    for (u32 i = 1; i < e.count; ++i)
        EXPECT_GT(e.At(i).fade, 0.0f);
    GrStreakUpdateBound(s.Handle());
    EXPECT_GT(s.Object()->GetBound().m_sphereRadius, 0.0f);
}

TEST(GrStreak, BoundOfANeverUpdatedEmitterIsCleared) {
    Streak s;
    GrStreakAddEmitter(s.Handle(), 1.0f, 0.25f, 1.0f, 0);
    GrStreakUpdateBound(s.Handle());
    EXPECT_EQ(s.Object()->GetBound().m_sphereRadius, 0.0f);
}

}  // namespace

// The effects' inline bounds helpers stand in for the C library's: same bits
// on signed zeros, infinities and NaN on either side.
TEST(GrStreak, InlineMinAndMaxMatchTheLibrary) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 3.5f, inf, -inf, nan, 1e-45f};
    auto bits = [](float f) { return std::bit_cast<u32>(f); };
    // Through pointers the compiler cannot see into: clang would otherwise
    // put its own maximum in place of the library's, free on signed zeros.
    float (*volatile libraryMax)(float, float) = ::fmaxf;
    float (*volatile libraryMin)(float, float) = ::fminf;
    for (float a : values) {
        for (float b : values) {
            SCOPED_TRACE(testing::Message() << a << ", " << b);
            if (std::isnan(a) && std::isnan(b)) {
                EXPECT_TRUE(std::isnan(GrMax(a, b)) && std::isnan(GrMin(a, b)));
                continue;
            }
            EXPECT_EQ(bits(GrMax(a, b)), bits(libraryMax(a, b)));
            EXPECT_EQ(bits(GrMin(a, b)), bits(libraryMin(a, b)));
        }
    }
}
