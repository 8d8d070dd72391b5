// The fireworks show on the recording back end: the bound on live objects,
// the rockets' trail and bursts, and the flash light's one particle.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Map/Environment/Private/EnvFireworks.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace envfireworks {

class FwShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        GrRandSeed(59);
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(m_device, nullptr);
        const wchar* textures[4] = {u"flare.tga", u"spark.tga", u"trail.tga", u"glow.tga"};
        m_show = FwShowCreate(textures, nullptr, 0);
    }
    void TearDown() override {
        FwShowDestroy(m_show);
        EXPECT_EQ(FwObjectCount(), 0u);
        HandleCloseSafe(m_device);
        m_prop.Stop();
        FakeGrDdiReset();
    }
    void Step(float seconds, float dt = 0.02f) {
        const Vec3 focus = {0, 0, 0}, view = {0, 1, 0};
        for (float t = 0; t < seconds; t += dt)
            FwShowUpdate(m_show, dt, &focus, &view);
    }
    // Keeps the show from launching for a while.
    void Hold() {
        for (float& timer : m_show->spawnTimers)
            timer = 100;
    }

    TestContext m_prop;
    HGrDevice m_device = nullptr;
    EnvFireworks* m_show = nullptr;
};

TEST_F(FwShowTest, NineteenLiveObjectsLaunchNothingMore) {
    for (u32 i = 0; i < 19; ++i)
        ASSERT_TRUE(FwLaunch(m_show, FW_KIND_SHELL_ROCKET)) << i;
    EXPECT_EQ(FwObjectCount(), 19u);
    EXPECT_FALSE(FwLaunch(m_show, FW_KIND_RING_ROCKET));
    EXPECT_EQ(FwObjectCount(), 19u);
    // The first update's timers are due: each row makes an object that goes
    // at once, so no flare's particle appears either.
    Step(0.02f);
    EXPECT_EQ(m_show->objects.Count(), 19u);
    EXPECT_EQ(m_show->particles[0].Count(), 0u);
    for (float timer : m_show->spawnTimers)
        EXPECT_GT(timer, 0);
}

TEST_F(FwShowTest, TheFirstUpdateLaunchesOneOfEachKind) {
    Step(0.02f);
    // The flare is done at once, its particle wanting the flash; the two
    // rockets rise.
    EXPECT_EQ(m_show->objects.Count(), 2u);
    ASSERT_EQ(m_show->particles[0].Count(), 1u);
    EXPECT_EQ(m_show->particles[0][0].flash, 1u);
    EXPECT_EQ(m_show->flashActive, 1u);
    // A flare's next one comes within 5 seconds, the rockets' within 3.
    EXPECT_LE(m_show->spawnTimers[0], 5.0f);
    EXPECT_LE(m_show->spawnTimers[1], 3.0f);
    EXPECT_LE(m_show->spawnTimers[2], 3.0f);
}

TEST_F(FwShowTest, AShellRocketTrailsThenBursts) {
    Hold();
    ASSERT_TRUE(FwLaunch(m_show, FW_KIND_SHELL_ROCKET));
    Step(0.98f);
    EXPECT_EQ(m_show->objects.Count(), 1u);
    // One trail particle for every fortieth of a second past the first.
    const u32 trail = m_show->particles[2].Count();
    EXPECT_GE(trail, 24u);
    EXPECT_LE(trail, 40u);
    EXPECT_EQ(m_show->particles[2][0].color[3], 0x30);
    Step(0.1f);
    EXPECT_EQ(m_show->objects.Count(), 0u);
    // 99 sparks at the shell's speed, then the flash particle.
    ASSERT_EQ(m_show->particles[1].Count(), 100u);
    for (u32 i = 0; i < 99; ++i) {
        const Vec3& v = m_show->particles[1][i].vel;
        ASSERT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2000, 1) << i;
    }
    const FwParticle& flash = m_show->particles[1][99];
    EXPECT_EQ(flash.flash, 1u);
    EXPECT_EQ(flash.sizeStart, 0);
    // The burst lies 14036 units from the origin across the map, above it.
    const float across = std::hypot(flash.pos.x, flash.pos.y);
    EXPECT_NEAR(across, 14036, 1);
    EXPECT_LT(flash.pos.z, 0);
    EXPECT_LE(flash.pos.y, 0);
}

TEST_F(FwShowTest, ARingRocketsSparksFlyAcrossItsAxis) {
    Hold();
    ASSERT_TRUE(FwLaunch(m_show, FW_KIND_RING_ROCKET));
    Step(1.04f);
    // The core, 59 sparks and the flash particle.
    ASSERT_EQ(m_show->particles[0].Count(), 61u);
    const Vec3 v0 = m_show->particles[0][1].vel;
    const float speed = std::sqrt(v0.x * v0.x + v0.y * v0.y + v0.z * v0.z);
    EXPECT_GE(speed, 1200 - 1);
    EXPECT_LE(speed, 2500 + 1);
    // All sparks share one speed, and their velocities lie in one plane:
    // the cross product of two of them is square to every other.
    const Vec3 v1 = m_show->particles[0][2].vel;
    Vec3 n = {v0.y * v1.z - v0.z * v1.y, v0.z * v1.x - v0.x * v1.z, v0.x * v1.y - v0.y * v1.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    ASSERT_GT(length, 1);
    n = {n.x / length, n.y / length, n.z / length};
    for (u32 i = 1; i < 60; ++i) {
        const Vec3& v = m_show->particles[0][i].vel;
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), speed, speed * 1e-3f) << i;
        EXPECT_NEAR((v.x * n.x + v.y * n.y + v.z * n.z) / speed, 0, 1e-3f) << i;
    }
    EXPECT_EQ(m_show->particles[0][60].flash, 1u);
}

TEST_F(FwShowTest, TheFlashBelongsToOneParticleAndDiesWithIt) {
    Hold();
    FwParticle p{};
    p.lifetime = 0.5f;
    p.color[3] = 255;
    FwAddParticle(m_show, 1, &p, true);
    p.lifetime = 5;
    FwAddParticle(m_show, 3, &p, true);  // the flash is taken
    EXPECT_EQ(m_show->particles[1][0].flash, 1u);
    EXPECT_EQ(m_show->particles[3][0].flash, 0u);
    EXPECT_EQ(m_show->flashActive, 1u);
    Step(0.6f);
    EXPECT_EQ(m_show->particles[1].Count(), 0u);
    EXPECT_EQ(m_show->particles[3].Count(), 1u);
    EXPECT_EQ(m_show->flashActive, 0u);
    // Free again: the next particle that wants it takes it.
    FwAddParticle(m_show, 3, &p, true);
    EXPECT_EQ(m_show->particles[3][1].flash, 1u);
}

TEST_F(FwShowTest, ParticlesMoveUnderTheirAccelerationAndDieInTurn) {
    Hold();
    FwParticle p{};
    p.vel = {100, 0, 0};
    p.acc = {0, 0, 10};
    p.lifetime = 1;
    FwAddParticle(m_show, 0, &p, false);
    p.lifetime = 0.1f;
    FwAddParticle(m_show, 0, &p, false);
    const Vec3 focus = {0, 0, 0}, view = {0, 0, 1};  // straight down
    FwShowUpdate(m_show, 0.5f, &focus, &view);
    // The short one died; the last moved into its place.
    ASSERT_EQ(m_show->particles[0].Count(), 1u);
    const FwParticle& q = m_show->particles[0][0];
    EXPECT_FLOAT_EQ(q.pos.x, 50);
    EXPECT_FLOAT_EQ(q.pos.z, 1.25f);
    EXPECT_FLOAT_EQ(q.vel.z, 5);
    EXPECT_FLOAT_EQ(q.age, 0.5f);
}

}  // namespace envfireworks
