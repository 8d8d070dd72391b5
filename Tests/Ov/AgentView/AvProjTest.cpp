/*
 * Checks the limits, arc, facing and arrival of projectiles against fakes of the map, models and
 * sound. Launch yields a projectile, or null when the flight is refused; the geometry tests then
 * pose it at a chosen time with AvProjPlace, while the arrival tests let time run through Step.
 * Results are read back from the projectile's own numbers and from the fakes: model state, call
 * log and sounds played. The fakes are shared by all the tests, so the fixture resets them before
 * each one and shuts the modules down after it.
 */
#include "AvProj.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "AvSound.h"
#include "AvStreak.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeSound.h"

namespace {

constexpr const wchar* ARROW = u"arrow";

class AvProjTest : public testing::Test {
protected:
    void SetUp() override {
        FakeModelGet() = {};
        FakeMapGet() = {};
        FakeSoundGet() = {};
        FakeSoundResetHandles();
        FakeCalls().clear();
        AvSoundInit();
    }
    // Tests may end with projectiles still in flight: the shutdowns have to release them, and the
    // live count then catches a model that was not let go.
    void TearDown() override {
        AvProjShutdown();
        AvStreakShutdown();
        AvSoundShutdown();
        EXPECT_EQ(FakeModelLiveCount(), 0u);
    }
    static AvProjectile* Launch(const Vec3& start, const Vec3& end, float time, u32 flags = 0) {
        return AvProjCreate(ARROW, &start, &end, time, flags);
    }
    // The update is expected to return 1 even in the frame that retires the projectile, so a step
    // past the arrival passes here too.
    static void Step(float seconds) {
        TGrowArray<HGrModel> list;
        EXPECT_EQ(AvProjUpdateAll(seconds, &list), 1u);
    }
};

TEST_F(AvProjTest, LaunchLimits) {
    struct Case {
        const char* what;
        Vec3 end;
        float time;
        bool flies;
    };
    // The distance that counts is the one along the ground: 500 units straight up is refused as
    // too near. At 1e-38 s the speed would be 1000 / 1e-38 = 1e41, more than a float holds. At 6.9
    // s the default arc rises 180 * 6.9² = 8570 units and is allowed, at 7 s it would rise 8820
    // and is not.
    const Case cases[] = {
        {"4,999 units", {4999, 0, 0}, 1, true},
        {"5,001 units", {0, 5001, 0}, 1, false},
        {"on the diagonal, 5,000", {3000, 4000, 0}, 1, true},
        {"12 units", {12, 0, 0}, 1, true},
        {"11 units", {11, 0, 0}, 1, false},
        {"straight above", {0, 0, -500}, 1, false},
        {"T = 0", {1000, 0, 0}, 0, false},
        {"T < 0", {1000, 0, 0}, -1, false},
        {"T not a number", {1000, 0, 0}, NAN, false},
        {"T too short for the speed", {1000, 0, 0}, 1e-38f, false},
        {"T too long for the rise", {1000, 0, 0}, 7, false},
        {"T just short enough", {1000, 0, 0}, 6.9f, true},
        {"end not finite", {INFINITY, 0, 0}, 1, false},
        {"end not a number", {1000, NAN, 0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AvProjectile* proj = Launch({0, 0, 0}, c.end, c.time);
        EXPECT_EQ(proj != nullptr, c.flies);
    }
}

// Over flat ground at the same height: g = 720 and vz0 = -720 T, so that
// the arc peaks 180 T² above the line halfway (up is -z).
TEST_F(AvProjTest, FlatArc) {
    FakeMapGet().altitude = 100;
    const float times[] = {0.5f, 1.0f, 2.0f};
    for (float time : times) {
        SCOPED_TRACE(time);
        AvProjectile* proj = Launch({0, 0, 100}, {1000, 0, 100}, time);
        ASSERT_NE(proj, nullptr);
        // The height at time t is (g * t + vz0) * t, so g is half the acceleration, and vz0 = -g *
        // T brings the arc back to its starting height at T. For T = 2 the peak at t = 1 is 720 -
        // 1440 = -720, which puts z at 100 - 720 = -620.
        EXPECT_EQ(proj->g, 720.0f);
        EXPECT_FLOAT_EQ(proj->vz0, -720.0f * time);
        EXPECT_FLOAT_EQ(proj->vx, 1000.0f / time);
        EXPECT_NEAR(proj->vy, 0.0f, 1e-3f);
        AvProjPlace(proj, time / 2);
        const FakeModelState& state = FakeModelGetState(proj->model);
        EXPECT_FLOAT_EQ(state.position.x, 500.0f);
        EXPECT_FLOAT_EQ(state.position.z, 100.0f - 180.0f * time * time);
        // Level at the peak: facing along the flight, up is -z.
        EXPECT_NEAR(state.forward.x, 1.0f, 0.01f);
        EXPECT_NEAR(state.forward.z, 0.0f, 1e-4f);
        EXPECT_NEAR(state.up.z, -1.0f, 0.01f);
    }
}

TEST_F(AvProjTest, FacingFollowsTheFlightOrItsReverse) {
    AvProjectile* forward = Launch({0, 0, 0}, {0, 1000, 0}, 1);
    AvProjectile* backward = Launch({0, 0, 0}, {0, 1000, 0}, 1, AV_PROJ_FLAG_BACKWARD);
    ASSERT_TRUE(forward && backward);
    AvProjPlace(forward, 0.5f);
    AvProjPlace(backward, 0.5f);
    EXPECT_NEAR(FakeModelGetState(forward->model).forward.y, 1.0f, 0.01f);
    EXPECT_NEAR(FakeModelGetState(backward->model).forward.y, -1.0f, 0.01f);
    // Rising at launch: the nose points up (-z) as well as ahead.
    AvProjPlace(forward, 0);
    const Vec3 f = FakeModelGetState(forward->model).forward;
    const Vec3 up = FakeModelGetState(forward->model).up;
    EXPECT_GT(f.y, 0.0f);
    // A zero dot product: the up vector has to tilt with the nose and stay square to it.
    EXPECT_NEAR(f.y * up.y + f.z * up.z + f.x * up.x, 0.0f, 0.02f);
}

// A ridge halfway that the default arc would cut raises the arc through it;
// a short flight ignores it; one too high for the strongest arc is refused.
TEST_F(AvProjTest, RidgeRaisesTheArc) {
    // The ridge is less than two units wide, so the terrain line needs a point right on it; steps
    // of 100 from 0 land on x = 500.
    FakeMapGet().terrainLineStep = 100;
    float ridge = -400;
    // Captured by reference, so that setting ridge later changes the ground under the same
    // function.
    FakeMapGet().heightField = [&ridge](float x, float, u32, Vec3*) { return std::fabs(x - 500) < 1 ? ridge : 0.0f; };

    AvProjectile* proj = Launch({0, 0, 0}, {1000, 0, 0}, 1);
    ASSERT_NE(proj, nullptr);
    EXPECT_GT(proj->g, 720.0f);
    EXPECT_LE(proj->g, 7200.0f);
    const float t = 0.5f;
    // The default arc peaks at only 180 units in a flight of 1 s. Halfway, (g / 2 - g) / 2 = -g /
    // 4 has to reach -400, which takes a g of about 1600.
    EXPECT_NEAR((proj->g * t + proj->vz0) * t, ridge, 0.5f);
    EXPECT_FLOAT_EQ(proj->vz0, -proj->g);

    AvProjectile* quick = Launch({0, 0, 0}, {1000, 0, 0}, 0.2f);
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->g, 720.0f);

    // Clearing 4000 units would take g = 16000, beyond the limit of 7200.
    ridge = -4000;
    const u32 live = FakeModelLiveCount();
    EXPECT_EQ(Launch({0, 0, 0}, {1000, 0, 0}, 1), nullptr);
    // A refused launch must leave no model behind.
    EXPECT_EQ(FakeModelLiveCount(), live);

    FakeMapGet().terrainLineFails = true;
    EXPECT_EQ(Launch({0, 0, 0}, {1000, 0, 0}, 1), nullptr);
    EXPECT_EQ(AvProjCount(), 2u);
}

TEST_F(AvProjTest, FlightPlaysLaunchesAStreakAndSoundsOnArrival) {
    FakeModelGet().soundFiles[0x300F0AA8] = {u"thud"};
    FakeModelGet().linkPoints[0] = {{{0, 0, 0}}, {}};
    AvProjectile* proj = Launch({0, 0, 0}, {1000, 0, -50}, 1);
    ASSERT_NE(proj, nullptr);
    AvProjSetStreak(proj, 12);
    // The call log names a model by its serial, and the search below compares whole strings.
    const std::string serial = std::to_string(FakeModelGetState(proj->model).serial);
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), "ModelCreate arrow 2"), FakeCalls().end());
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(),
                        "ModelPlaySequence #" + serial + " " + std::to_string(AV_PROJ_LAUNCH_SEQUENCE) + " 6"),
              FakeCalls().end());

    Step(0.25f);
    EXPECT_EQ(AvStreakCount(), 1u);
    EXPECT_FLOAT_EQ(FakeModelGetState(proj->model).position.x, 250.0f);
    Step(0.5f);
    EXPECT_EQ(AvStreakCount(), 1u);
    EXPECT_TRUE(FakeSoundGet().plays3d.empty());
    // The clock goes from 0.75 to 1.25 s, past the arrival at 1 s. The sound must still come from
    // the end point at x = 1000, not from the 1250 that the overshoot would give.
    Step(0.5f);
    EXPECT_EQ(AvProjCount(), 0u);
    ASSERT_EQ(FakeSoundGet().plays3d.size(), 1u);
    const FakeSound3d& thud = FakeSoundGet().plays3d[0];
    EXPECT_EQ(thud.file, u"thud");
    EXPECT_EQ(thud.flags, 0x41u);
    EXPECT_FLOAT_EQ(thud.position.x, 1000.0f);
    EXPECT_FLOAT_EQ(thud.position.z, -50.0f);

    // The record is used again for the next launch.
    EXPECT_EQ(Launch({0, 0, 0}, {1000, 0, 0}, 1), proj);
}

// Here the frame ends 1.01 s after the arrival and the thud is dropped, whereas 0.25 s late, as in
// the test above, it is still heard.
TEST_F(AvProjTest, LateFrameRetiresSilently) {
    FakeModelGet().soundFiles[0x300F0AA8] = {u"thud"};
    ASSERT_NE(Launch({0, 0, 0}, {1000, 0, 0}, 1), nullptr);
    Step(2.01f);
    EXPECT_EQ(AvProjCount(), 0u);
    EXPECT_TRUE(FakeSoundGet().plays3d.empty());
}

}  // namespace
