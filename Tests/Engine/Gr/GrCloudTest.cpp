// Particle clouds: emission, simulation, ramps, obstacles, bounds and the
// vertices the back end pulls, on the effects' seeded generator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Private/GrCloud.h"

namespace {

// Drives particle clouds through the public calls and reads the results from the object behind the
// handle. The helper class creates a cloud, restarts the random generator and closes the handle at
// the end, while small setup structs supply defaults that leave little to chance. A typical case
// adds emitters, steps time once to get particles, overwrites some of them by hand, and then steps
// or draws again. Emitter placement goes through the shared world transform, which has to be put
// back to identity afterwards.
constexpr float kZero[2] = {0.0f, 0.0f};
constexpr float kOne[2] = {1.0f, 1.0f};
constexpr Vec3 kNone = {0.0f, 0.0f, 0.0f};
// Quad sizes go through the table square root (0.4%).
constexpr float kFastSqrt = 0.02f;

struct CloudSetup {
    float size = 1.0f;
    Vec3 force = kNone;
    Vec3 acceleration = kNone;
    float drag = 0.0f;
    // Shortest and longest life; equal ends make the drawn lifetime a known number.
    float lifetime[2] = {10.0f, 10.0f};
    u32 flags = GR_CLOUD_QUAD_GEOMETRY;
};

// An emitter whose particles start still, exactly on the emitter's path.
struct EmitterSetup {
    u32 shape = GR_CLOUD_BALL;
    float period = 1.0f;
    float size[2] = {0.0f, 0.0f};
    Vec3 velocity = kNone;
    float inherit[2] = {0.0f, 0.0f};
    // The lower end must stay above zero, or the emitter is refused.
    float mass[2] = {1.0f, 1.0f};
};

// Pins both ends of the lifetime range, so the random draw cannot alter when a particle dies.
CloudSetup Lasting(float seconds) {
    CloudSetup setup;
    setup.lifetime[0] = setup.lifetime[1] = seconds;
    return setup;
}

// Owns one cloud handle for the length of a test and wraps the long argument lists.
class Cloud {
public:
    explicit Cloud(const CloudSetup& s = {})
        : m_handle(GrCloudCreate(0, s.size, &s.force, &s.acceleration, s.drag, s.lifetime, 0.0f, nullptr, s.flags)) {
        // Restarting the generator for each cloud keeps the draws independent of which tests ran
        // earlier.
        GrRandSeed(7);
    }
    ~Cloud() {
        // Creation gives a null handle when the values are refused, and there is nothing to close
        // then.
        if (m_handle)
            HandleClose(m_handle);
    }
    HGrCloud Handle() const { return m_handle; }
    CIGrCloud* Object() const { return static_cast<CIGrCloud*>(HandleGetObject(m_handle, GR_KEY_DYNASET)); }
    // Gives the new emitter's index, counted from 0, which the emitter setters take.
    u32 Add(const EmitterSetup& e = {}) {
        return GrCloudAddEmitter(m_handle, e.shape, e.period, e.size, &e.velocity, e.inherit, kZero, kZero, e.mass);
    }
    // Takes one enable flag per emitter, in index order; four are enough for the clouds here, and
    // surplus flags do no harm. The result is 1 while particles live and 0 when none are left.
    // Passing {0} stops births, so a test can follow the particles it already has.
    u32 Update(float dt, std::vector<u32> enabled = {1, 1, 1, 1}) {
        return GrCloudUpdate(m_handle, dt, &kNone, (u32)enabled.size(), enabled.data());
    }
    // Gives write access, so tests can place particles by hand. Fetch elements again after an
    // update, since births and deaths change the vector.
    std::vector<CloudParticle>& Particles() const { return Object()->Particles(); }

    struct Drawn {
        std::vector<GrEffectVertex> vertices;
        std::vector<u16> indices;
    };
    // Sizes both buffers from the cloud's own counts before it asks for the vertices. A null view
    // or palette stands for identity.
    Drawn Draw(u32 drawFlags = 0, const GrMatrix* view = nullptr, const GrMatrix* palette = nullptr) const {
        GrMatrix identity;
        identity.SetIdentity();
        Drawn d;
        d.vertices.resize(Object()->GetVertexCount());
        d.indices.resize(Object()->GetIndexCount());
        // Starts at a value other than the expected 1, so a call that leaves it unwritten fails
        // below.
        u32 outFlag = 7;
        Object()->OutputVertices((u32)d.vertices.size(), d.vertices.data(), Object()->GetVertexFvf(),
                                 (u32)d.indices.size(), d.indices.data(), palette ? palette : &identity,
                                 view ? view : &identity, &outFlag, drawFlags);
        EXPECT_EQ(outFlag, 1u);
        return d;
    }

private:
    HGrCloud m_handle;
};

// Gives an emitter its new position. The next update carries the emitter there from its former
// place over the frame, so births lie along that path.
void MoveEmitter(HGrCloud cloud, u32 emitter, Vec3 to) {
    GrMatrix m;
    m.SetIdentity();
    // The translation sits in the fourth column of the matrix.
    m.m[0][3] = to.x;
    m.m[1][3] = to.y;
    m.m[2][3] = to.z;
    GrTransLoad(GR_TRANS_WORLD, &m);
    // The emitter takes its placement from the world transform loaded just before, so the load
    // must come first.
    GrCloudSetEmitterTransform(cloud, emitter);
    GrMatrix identity;
    identity.SetIdentity();
    // The world transform is shared state; left as it was, it would also shift whatever reads it
    // next.
    GrTransLoad(GR_TRANS_WORLD, &identity);
}

TEST(GrCloud, FirstUpdateEmitsAtOnceAndZeroTimeChangesNothing) {
    Cloud cloud;
    EmitterSetup e;
    e.velocity = {1.0f, 0.0f, 0.0f};
    ASSERT_EQ(cloud.Add(e), 0u);
    // A time step of 0 emits nothing, even with a full timer.
    EXPECT_EQ(cloud.Update(0.0f), 0u);
    EXPECT_EQ(cloud.Object()->ParticleCount(), 0u);

    // A period of one second does not delay the first birth: a millisecond is enough, because the
    // timer starts full.
    EXPECT_EQ(cloud.Update(0.001f), 1u);
    ASSERT_EQ(cloud.Object()->ParticleCount(), 1u);
    // A copy, not a reference, because the updates below change the stored particle.
    const CloudParticle before = cloud.Particles()[0];
    EXPECT_NEAR(before.position.x, 0.001f, 1e-6f) << "born at the frame's start, flown the rest of it";
    EXPECT_EQ(cloud.Update(0.0f), 1u);
    ASSERT_EQ(cloud.Object()->ParticleCount(), 1u);
    EXPECT_EQ(cloud.Particles()[0].position.x, before.position.x);
    EXPECT_EQ(cloud.Particles()[0].age, before.age);

    // A particle flies with its velocity and dies past its lifetime.
    EXPECT_EQ(cloud.Update(0.5f, {0}), 1u);
    // 0.001 from the first step plus 0.5 s at speed 1 gives 0.501.
    EXPECT_NEAR(cloud.Particles()[0].position.x, 0.501f, 1e-6f);
    // The age would reach 10.501 against a lifetime of 10, and with the emitter off no birth hides
    // the death.
    EXPECT_EQ(cloud.Update(10.0f, {0}), 0u);
}

TEST(GrCloud, LongFrameMakesOnlyParticlesThatWouldStillLive) {
    Cloud cloud(Lasting(1.0f));
    EmitterSetup e;
    e.period = 0.01f;
    cloud.Add(e);
    cloud.Update(5.0f);
    const u32 count = cloud.Object()->ParticleCount();
    // Five seconds at one birth per 0.01 s would be about 500, but those born more than a second
    // before the frame's end would already be dead. About 100 remain, with one either way for
    // rounding at the ends.
    EXPECT_GE(count, 99u);
    EXPECT_LE(count, 101u);
    for (const CloudParticle& p : cloud.Particles())
        EXPECT_LE(p.age, p.lifetime);
}

TEST(GrCloud, EmittedParticlesFollowTheEmittersPathOverTheFrame) {
    Cloud cloud;
    EmitterSetup e;
    e.period = 0.25f;
    cloud.Add(e);
    // Before the first update the transform also sets where the path starts.
    MoveEmitter(cloud.Handle(), 0, {0.0f, 2.0f, 0.0f});
    cloud.Update(0.25f);
    // The full timer gives one birth at the frame's start, and the period of 0.25 s gives a second
    // at its end.
    ASSERT_EQ(cloud.Object()->ParticleCount(), 2u);
    for (const CloudParticle& p : cloud.Particles())
        EXPECT_FLOAT_EQ(p.position.y, 2.0f);

    // From rest at y = 2 to y = 3 in one second: the Hermite curve
    // 2 + 2u^2 - u^3 at u = 1/4, 1/2, 3/4, 1.
    MoveEmitter(cloud.Handle(), 0, {0.0f, 3.0f, 0.0f});
    cloud.Update(1.0f);
    ASSERT_EQ(cloud.Object()->ParticleCount(), 6u);
    // The curve starts with slope 0 and ends with the frame's mean velocity, 1 unit per second. At
    // u = 1/2 it gives 2 + 0.5 - 0.125 = 2.375.
    const float expected[4] = {2.109375f, 2.375f, 2.703125f, 3.0f};
    // New particles are appended, so the two from the first update keep places 0 and 1.
    for (u32 k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(cloud.Particles()[2 + k].position.y, expected[k]) << k;
}

TEST(GrCloud, InheritedVelocityIsTheEmittersOwn) {
    Cloud cloud;
    EmitterSetup e;
    // Equal ends fix the inherited share at one half.
    e.inherit[0] = e.inherit[1] = 0.5f;
    cloud.Add(e);
    cloud.Update(1.0f);
    MoveEmitter(cloud.Handle(), 0, {4.0f, 0.0f, 0.0f});
    cloud.Update(1.0f);
    // Two births in the first second, at its start and end, and one more at the end of the next.
    ASSERT_EQ(cloud.Object()->ParticleCount(), 3u);
    // Born at u = 1, where the curve's slope is the emitter's velocity 4.
    EXPECT_FLOAT_EQ(cloud.Particles()[2].velocity.x, 2.0f);
}

TEST(GrCloud, DisabledEmitterMakesNothingButItsParticlesLiveOn) {
    Cloud cloud;
    cloud.Add();
    cloud.Add();
    cloud.Update(0.5f);
    ASSERT_EQ(cloud.Object()->ParticleCount(), 2u);
    // The second emitter carries 0.5 s over from the first update; with 3 s more it has 3.5 s,
    // enough for three births and a rest of 0.5 s.
    EXPECT_EQ(cloud.Update(3.0f, {0, 1}), 1u);
    EXPECT_EQ(cloud.Object()->ParticleCount(), 5u) << "only the second emitter's three";
    // Every update, even of no time, counts the live particles.
    const u32 counted = GrPerfGetCounter(GR_COUNTER_CLOUDS, GR_PERIOD_CURRENT);
    EXPECT_EQ(cloud.Update(3.0f, {0, 0}), 1u);
    EXPECT_EQ(cloud.Update(0.0f, {0, 0}), 1u);
    // Two updates with five live particles each add 10, although the second moved no time.
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_CLOUDS, GR_PERIOD_CURRENT), counted + 10);
    EXPECT_EQ(cloud.Object()->ParticleCount(), 5u);
    // The youngest was 0.5 s old when the emitters went off and is now 3.5 s old; the oldest, at
    // 6.5 s, is still within its 10 s.
    for (const CloudParticle& p : cloud.Particles())
        EXPECT_GT(p.age, 3.0f);
    // Fewer flags than emitters: the rest stay off.
    EXPECT_EQ(cloud.Update(1.0f, {}), 1u);
    EXPECT_EQ(cloud.Object()->ParticleCount(), 5u);
}

TEST(GrCloud, ObstaclePlanesActOnTheParticleThatCrosses) {
    struct Case {
        u32 type;
        float damping;
        bool lives;
        Vec3 position, velocity;
    };
    // From z = 1 at -10 per second onto the plane z = 0 (front side z > 0),
    // crossing at f = 1 / 2.02 of a 0.2 s step with velocity -10 - 0.2 f.
    const Case cases[] = {
        {GR_CLOUD_OBSTACLE_KILL, 0.0f, false, {}, {}},
        {GR_CLOUD_OBSTACLE_STOP, 0.0f, true, {0, 0, 0}, {0, 0, 0}},
        {GR_CLOUD_OBSTACLE_BOUNCE, 0.5f, true, {0, 0, 0.509950f}, {0, 0, 5.049505f}},
        {GR_CLOUD_OBSTACLE_PASS, 0.5f, true, {0, 0, -0.509950f}, {0, 0, -5.049505f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Cloud cloud;
        cloud.Add();
        // A short first step yields the single particle that is then placed by hand.
        cloud.Update(0.01f);
        ASSERT_EQ(cloud.Object()->ParticleCount(), 1u);
        CloudParticle& p = cloud.Particles()[0];
        p.position = {0, 0, 1};
        p.velocity = {0, 0, -10};
        p.acceleration = {0, 0, -1};
        // The first three numbers are the plane's normal, here straight up the z axis.
        const float plane[1][4] = {{0, 0, 1, 0}};
        GrCloudSetObstacles(cloud.Handle(), 1, plane, &c.type, &c.damping);
        // With the emitter off, the result speaks for this one particle alone.
        EXPECT_EQ(cloud.Update(0.2f, {0}), c.lives ? 1u : 0u);
        if (!c.lives)
            continue;
        const CloudParticle& q = cloud.Particles()[0];
        // Bounce, worked through: the step covers 10 x 0.2 + 0.02 = 2.02, so f is 0.49505 and the
        // speed at the plane is 10.09901. Damping 0.5 leaves 5.049505, and the remaining 0.10099 s
        // at that speed gives 0.50995. The rest of the step adds no acceleration.
        EXPECT_NEAR(q.position.z, c.position.z, 1e-4f);
        EXPECT_NEAR(q.velocity.z, c.velocity.z, 1e-4f);
        if (c.type == GR_CLOUD_OBSTACLE_STOP) {
            // Clearing the velocity alone would not be enough: with acceleration left, the next
            // update would push the particle through the plane.
            EXPECT_EQ(q.acceleration.z, 0.0f);
            cloud.Update(0.2f, {0});
            EXPECT_NEAR(cloud.Particles()[0].position.z, 0.0f, 1e-5f) << "a stopped particle stays";
        }
    }
}

TEST(GrCloud, BoundWidensByTheSizeAndClearsFarAway) {
    CloudSetup setup;
    setup.size = 2.0f;
    Cloud cloud(setup);
    cloud.Add();
    cloud.Update(0.01f);
    GrBound bound = cloud.Object()->GetBound();
    // A lone particle at the origin has no extent of its own, so the 3 is all margin: 1.5 times
    // the size of 2.
    EXPECT_FLOAT_EQ(bound.m_boxExtent.x, 3.0f);
    EXPECT_FLOAT_EQ(bound.m_center.x, 0.0f);

    // Still inside the limit, so the bound keeps an extent. The bound is recomputed by the update,
    // so each change of position needs one before it is read.
    cloud.Particles()[0].position = {999990.0f, 0, 0};
    cloud.Update(0.01f, {0});
    EXPECT_GT(cloud.Object()->GetBound().m_boxExtent.x, 0.0f);
    // One coordinate at a million, on another axis and with a negative sign, is enough to clear
    // both the sphere and the box.
    cloud.Particles()[0].position = {0, -1000000.0f, 0};
    cloud.Update(0.01f, {0});
    bound = cloud.Object()->GetBound();
    EXPECT_EQ(bound.m_sphereRadius, 0.0f);
    EXPECT_EQ(bound.m_boxExtent.y, 0.0f);
}

TEST(GrCloud, RampsAreSampledByAge) {
    struct Case {
        float lifetime;
        u32 samples;
    };
    // The sample count grows with the lifetime but stops at 256, and a very short life still gets
    // one sample.
    for (const Case c : {Case{10.0f, 256}, Case{1.0f, 61}, Case{0.01f, 1}}) {
        Cloud cloud(Lasting(c.lifetime));
        const float times[2] = {0.0f, c.lifetime};
        const u32 colors[2] = {0xFF000000, 0x00FF00FF};
        GrCloudSetColorRamp(cloud.Handle(), 2, times, colors);
        ASSERT_EQ(cloud.Object()->ColorRamp().size(), c.samples) << c.lifetime;
        EXPECT_EQ(cloud.Object()->ColorRamp()[0], 0xFF000000u);
        // Samples per second of age, so that the last sample falls at the end of life: 255 / 10 =
        // 25.5, 60 / 1 = 60, and 0 for a single sample.
        EXPECT_FLOAT_EQ(cloud.Object()->RampRate(), (float)(c.samples - 1) / c.lifetime);
    }
    // Bytes are blended apart and truncated.
    Cloud cloud;
    const float times[2] = {0.0f, 10.0f};
    const u32 colors[2] = {0x00000000, 0xFE0A0000};
    GrCloudSetColorRamp(cloud.Handle(), 2, times, colors);
    // 254 x 128 / 255 = 127.498 becomes 127 (0x7F), and 10 x 128 / 255 = 5.02 becomes 5.
    EXPECT_EQ(cloud.Object()->ColorRamp()[128], 0x7F050000u) << "254 and 10 at 128/255";

    // One key: a constant colour at every age.
    const u32 red = 0xFFFF0000;
    GrCloudSetColorRamp(cloud.Handle(), 1, times, &red);
    EXPECT_EQ(cloud.Object()->ColorRamp().size(), 1u);
    EXPECT_EQ(cloud.Object()->RampRate(), 0.0f);
    cloud.Add();
    cloud.Update(0.5f);
    // The second step adds births, so the vertices below come from particles of several ages.
    cloud.Update(4.0f);
    for (const GrEffectVertex& v : cloud.Draw().vertices)
        EXPECT_EQ(v.color, red);
}

TEST(GrCloud, ScaleRampSetsTheSizeAndSharesTheColourIndex) {
    Cloud cloud;
    const float times[3] = {0.0f, 5.0f, 10.0f};
    const float scales[3] = {1.0f, 4.0f, 2.0f};
    GrCloudSetScaleRamp(cloud.Handle(), 3, times, scales);
    ASSERT_EQ(cloud.Object()->ScaleRamp().size(), 256u);
    // One index serves both ramps, so the colour table must be as long as the scale table even
    // when it holds a single colour.
    EXPECT_EQ(cloud.Object()->ColorRamp().size(), 256u) << "the single colour, copied";
    EXPECT_EQ(cloud.Object()->ColorRamp()[200], 0xFFFFFFFFu);
    // With a scale ramp the cloud's size is the largest key, not the first or last.
    EXPECT_FLOAT_EQ(cloud.Object()->Size(), 4.0f);
    EXPECT_FLOAT_EQ(cloud.Object()->ScaleRamp()[0], 1.0f);
    // Sample 128 stands for an age of 128 / 25.5 = 5.0196 s, just past the middle key, so the size
    // has begun to fall from 4 towards 2: about 3.992.
    EXPECT_NEAR(cloud.Object()->ScaleRamp()[128], 4.0f - 2.0f * (128.0f / 25.5f - 5.0f) / 5.0f, 1e-4f);

    // A quad of a particle aged 5 s takes the ramp's size at round(5 x 25.5).
    cloud.Add();
    cloud.Update(0.01f);
    // 5 x 25.5 = 127.5, which rounds up to sample 128.
    cloud.Particles()[0].age = 5.0f;
    const Cloud::Drawn d = cloud.Draw();
    // Vertices 0 and 1 are the two upper corners, so their distance is the quad's width.
    EXPECT_NEAR(d.vertices[1].x - d.vertices[0].x, cloud.Object()->ScaleRamp()[128], 0.02f);

    // One scale key: no ramp, that size.
    GrCloudSetScaleRamp(cloud.Handle(), 1, times, &scales[2]);
    EXPECT_TRUE(cloud.Object()->ScaleRamp().empty());
    EXPECT_FLOAT_EQ(cloud.Object()->Size(), 2.0f);
}

TEST(GrCloud, QuadsFaceTheCameraWithTheirIndicesAndFlipbookCells) {
    CloudSetup setup;
    setup.size = 2.0f;
    Cloud cloud(setup);
    cloud.Add();
    cloud.Add();
    cloud.Update(0.01f);
    ASSERT_EQ(cloud.Object()->ParticleCount(), 2u);
    cloud.Particles()[1].position = {10, 0, 0};
    Cloud::Drawn d = cloud.Draw();
    // Two triangles per quad, (0, 1, 3) and (3, 1, 2), with 4 added for the second particle.
    const std::vector<u16> indices = {0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6};
    EXPECT_EQ(d.indices, indices);
    // Clockwise from the upper left, at half the size of 2 from the centre.
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_NEAR(d.vertices[4 + k].x, 10.0f + corners[k][0], kFastSqrt);
        EXPECT_NEAR(d.vertices[4 + k].y, corners[k][1], kFastSqrt);
        EXPECT_EQ(d.vertices[k].u, (k == 1 || k == 2) ? 1.0f : 0.0f);
        EXPECT_EQ(d.vertices[k].v, k >= 2 ? 1.0f : 0.0f);
    }
    // The palette moves and scales the particles and their quads.
    GrMatrix palette;
    palette.SetIdentity();
    palette.m[0][0] = palette.m[1][1] = palette.m[2][2] = 2.0f;
    palette.m[2][3] = 5.0f;
    d = cloud.Draw(0, nullptr, &palette);
    // The particle at 10 moves to 20, and the half size doubles from 1 to 2, which puts the left
    // edge at 18.
    EXPECT_NEAR(d.vertices[4].x, 20.0f - 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(d.vertices[4].z, 5.0f);

    // Four by two cells from cell 1, three frames at 10 a second: frame
    // (round(10 age) + 1) mod 3 shows cell 1 + frame.
    GrCloudSetFlipbook(cloud.Handle(), 4, 2, 1, 3, 10.0f);
    struct Case {
        float age;
        float u, v;  // the frame's first corner
    };
    // Age 0 gives frame 1 and cell 2, so u = 2/4. Age 0.1 gives frame 2 and cell 3, u = 3/4. Age
    // 0.2 wraps to frame 0 and cell 1, u = 1/4. All three lie in the upper of the two rows, so v
    // is 0.
    for (const Case c : {Case{0.0f, 0.5f, 0.0f}, Case{0.1f, 0.75f, 0.0f}, Case{0.2f, 0.25f, 0.0f}}) {
        cloud.Particles()[0].age = c.age;
        d = cloud.Draw();
        EXPECT_FLOAT_EQ(d.vertices[0].u, c.u) << c.age;
        EXPECT_FLOAT_EQ(d.vertices[0].v, c.v) << c.age;
        // The opposite corner is one cell further: a quarter across and a half down.
        EXPECT_FLOAT_EQ(d.vertices[2].u, c.u + 0.25f);
        EXPECT_FLOAT_EQ(d.vertices[2].v, 0.5f);
    }
    // A rate running backwards still names one of the frames.
    GrCloudSetFlipbook(cloud.Handle(), 4, 2, 5, 2, -10.0f);
    cloud.Particles()[0].age = 0.8f;  // (-8 + 5) mod 2 wraps to frame 1, cell 6
    d = cloud.Draw();
    // Cell 6 is column 2 of the second row, so u = 2/4 and v = 1/2.
    EXPECT_FLOAT_EQ(d.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(d.vertices[0].v, 0.5f);
}

TEST(GrCloud, FlatQuadsTurnByVariantAndTrianglesHaveNoIndices) {
    CloudSetup setup;
    setup.flags = GR_CLOUD_FLAT_ROTATED;
    Cloud flat(setup);
    // The cloud adds the quad flag itself, because flat particles are drawn as quads.
    EXPECT_EQ(flat.Object()->Flags(), GR_CLOUD_FLAT_ROTATED | GR_CLOUD_QUAD_GEOMETRY);
    flat.Add();
    flat.Update(0.01f);
    flat.Particles()[0].variant = 4;  // 90 degrees: corners 4, 8, 12, 0 of the table
    GrMatrix view;
    view.SetIdentity();
    view.m[0][0] = view.m[2][2] = 0.0f;  // a turned camera changes nothing
    // A quarter turn about the y axis; if it were applied, the corners' x would turn into depth
    // and z would not stay 0.
    view.m[0][2] = 1.0f;
    view.m[2][0] = -1.0f;
    const Cloud::Drawn d = flat.Draw(0, &view);
    // The corners lie on the axes, half the size of 1 from the centre.
    const float expected[4][2] = {{0, -0.5f}, {-0.5f, 0}, {0, 0.5f}, {0.5f, 0}};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_NEAR(d.vertices[k].x, expected[k][0], kFastSqrt) << k;
        EXPECT_NEAR(d.vertices[k].y, expected[k][1], kFastSqrt) << k;
        EXPECT_EQ(d.vertices[k].z, 0.0f);
    }

    setup.flags = 0;
    setup.size = 2.0f;
    Cloud triangles(setup);
    triangles.Add();
    triangles.Update(0.01f);
    EXPECT_EQ(triangles.Object()->GetVertexCount(), 3u);
    EXPECT_EQ(triangles.Object()->GetIndexCount(), 0u);
    const Cloud::Drawn t = triangles.Draw();
    // Columns are x, y, u and v. Texture coordinates 0 to 1 cover x from -1 to 1 and y from 1 to
    // -1, the same square a quad of size 2 would fill; the triangle is just large enough to
    // contain it.
    const float corners[3][4] = {{0, 3, 0.5f, -1}, {2, -1, 1.5f, 1}, {-2, -1, -0.5f, 1}};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_NEAR(t.vertices[k].x, corners[k][0], kFastSqrt);
        EXPECT_NEAR(t.vertices[k].y, corners[k][1], kFastSqrt);
        EXPECT_EQ(t.vertices[k].u, corners[k][2]);
        EXPECT_EQ(t.vertices[k].v, corners[k][3]);
    }
}

TEST(GrCloud, SortingAndHalvedColours) {
    Cloud cloud;
    const u32 color = 0xFF80FF02;
    GrCloudSetColorRamp(cloud.Handle(), 1, kOne, &color);
    // Three emitters give three particles in one short step, one each.
    for (int i = 0; i < 3; ++i)
        cloud.Add();
    cloud.Update(0.01f);
    ASSERT_EQ(cloud.Object()->ParticleCount(), 3u);
    // Sets the same unsorted depths again before each draw, so an earlier sort cannot make a later
    // one pass.
    const auto place = [&] {
        const float depths[3] = {-5.0f, 7.0f, 1.0f};
        for (u32 k = 0; k < 3; ++k)
            cloud.Particles()[k].position = {0, 0, depths[k]};
    };
    // Without the flags the order stays.
    place();
    Cloud::Drawn d = cloud.Draw(DDI_DRAW_HALF_COLOR);
    EXPECT_FLOAT_EQ(d.vertices[0].z, -5.0f);
    // Each byte is halved and rounded down on its own: FF to 7F, 80 to 40, 02 to 01.
    EXPECT_EQ(d.vertices[0].color, 0x7F407F01u);
    // Any one of these bits is enough to sort, largest z first under the identity view. Vertices
    // 0, 4 and 8 are the first corners of the three quads.
    for (u32 flag : {0x20000u, 0x40000u, 0x80000u}) {
        place();
        d = cloud.Draw(flag);
        EXPECT_FLOAT_EQ(d.vertices[0].z, 7.0f) << flag;
        EXPECT_FLOAT_EQ(d.vertices[4].z, 1.0f);
        EXPECT_FLOAT_EQ(d.vertices[8].z, -5.0f);
        EXPECT_EQ(d.vertices[0].color, color);
    }
}

TEST(GrCloud, StopEndsEmissionAndTellsTheRemainingLife) {
    CloudSetup setup;
    setup.lifetime[0] = 1.0f;
    setup.lifetime[1] = 3.0f;
    Cloud cloud(setup);
    // With no particles there is no life left to report.
    EXPECT_EQ(GrCloudGetLife(cloud.Handle()), 0.0f);
    cloud.Add();
    cloud.Update(0.5f);
    ASSERT_EQ(cloud.Object()->ParticleCount(), 1u);
    const CloudParticle& p = cloud.Particles()[0];
    // Kept as a number, because the updates below change the particle that the reference names.
    // The lifetime was drawn between 1 and 3 s, so it has to be read back.
    const float remaining = p.lifetime - p.age;
    EXPECT_FLOAT_EQ(GrCloudGetLife(cloud.Handle()), remaining);
    EXPECT_EQ(cloud.Object()->EmitterCount(), 1u);
    // Stopping removes the emitters but spares the living particle, which then runs out its time:
    // 0.01 s short of the end it still counts, and 0.02 s later it is gone.
    EXPECT_FLOAT_EQ(GrCloudStop(cloud.Handle()), remaining);
    EXPECT_EQ(cloud.Object()->EmitterCount(), 0u);
    EXPECT_EQ(cloud.Update(remaining - 0.01f), 1u);
    EXPECT_EQ(cloud.Object()->ParticleCount(), 1u);
    EXPECT_EQ(cloud.Update(0.02f), 0u);
    EXPECT_EQ(GrCloudStop(cloud.Handle()), 0.0f);
}

TEST(GrCloud, LiveParticlesAreCappedAndTheCapLoggedOnce) {
    LogLines log;
    Cloud cloud(Lasting(100.0f));
    EmitterSetup e;
    // 10,000 births a second with a life of 100 s would mean a million live particles.
    e.period = 0.0001f;
    cloud.Add(e);
    EXPECT_LE(cloud.Object()->ReservedParticles(), (std::size_t)GR_CLOUD_MAX_PARTICLES);
    // This frame alone asks for about 50,000 births.
    cloud.Update(5.0f);
    EXPECT_EQ(cloud.Object()->ParticleCount(), GR_CLOUD_MAX_PARTICLES);
    cloud.Update(5.0f);
    EXPECT_EQ(cloud.Object()->ParticleCount(), GR_CLOUD_MAX_PARTICLES);
    // Both updates run into the cap, but one line is logged for the cloud.
    EXPECT_EQ(log.Count(u"particles live or born"), 1u);
    // The vertices still fit 16-bit indices.
    const Cloud::Drawn d = cloud.Draw();
    // The last quad's indices end with its third corner. 65534 - 2 = 65532 is therefore its first
    // vertex, which makes 65536 vertices from 16384 particles, as many as 16 bits can number.
    EXPECT_EQ(d.indices.back(), 65534u);
}

TEST(GrCloud, BirthsInOneUpdateAreCappedWhenParticlesDieAtOnce) {
    LogLines log;
    // Longer than the frame below, so the rule that skips particles already dead of age does not
    // limit the births.
    Cloud cloud(Lasting(2000.0f));
    EmitterSetup e;
    // Below the timer's precision at 1000 s: taking a period off changes nothing.
    e.period = 0.00001f;
    // Each particle flies straight into the kill plane a thousandth of a unit away, so the live
    // count stays low and only a limit on births can end the loop.
    e.velocity = {0.0f, 0.0f, -1000.0f};
    cloud.Add(e);
    const float plane[1][4] = {{0, 0, 1, 0.001f}};
    const u32 kill = GR_CLOUD_OBSTACLE_KILL;
    const float damping = 0.0f;
    GrCloudSetObstacles(cloud.Handle(), 1, plane, &kill, &damping);
    // A frame of 1000 s asks for some 100 million births.
    EXPECT_EQ(cloud.Update(1000.0f), 0u);
    EXPECT_EQ(log.Count(u"particles live or born"), 1u);
    // The update must leave less than one period on the timer even after stopping early, or the
    // next one would begin with the backlog.
    EXPECT_LT(cloud.Object()->Emitter(0).timer, e.period);
}

TEST(GrCloud, ModelSurfaceEmittersStartOnTheSubmodelsPoints) {
    struct Vertex {
        float x, y, z, nx, ny, nz;
    };
    // In each vertex y is x + 1 and z is x + 2, so a position mixed from different vertices fails
    // the checks below.
    const Vertex vertices[3] = {{1, 2, 3, 0, 0, 1}, {4, 5, 6, 0, 0, 1}, {7, 8, 9, 0, 0, 1}};
    const u16 indices[3] = {0, 1, 2};
    HGrGeoset geoset = GrGeosetCreate(3, GR_FVF_POSITION | GR_FVF_NORMAL, vertices, 3, indices, 0);
    ASSERT_TRUE(geoset);
    const u32 white = 0xFFFFFFFF;
    HGrMaterial material = GrMaterialCreateColor(&white, 0, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    // The points are taken through the submodel's world placement.
    GrMatrix world;
    world.SetIdentity();
    world.m[2][3] = 10.0f;
    GrTransLoad(GR_TRANS_WORLD, &world);
    // The submodel reads the world transform loaded just before; it is set back to identity
    // straight after, so the shift belongs to the model alone.
    GrModelSetTransform(model, 0);
    world.SetIdentity();
    GrTransLoad(GR_TRANS_WORLD, &world);

    Cloud cloud;
    EmitterSetup e;
    e.shape = GR_CLOUD_MODEL_SURFACE;
    e.period = 0.1f;
    cloud.Add(e);
    const u32 submodel = 0;
    GrCloudSetEmitterModel(cloud.Handle(), 0, model, 1, &submodel);
    // The cloud holds the model after the caller lets go.
    HandleClose(model);
    HandleClose(material);
    HandleClose(geoset);
    cloud.Update(1.0f);
    // About ten births are due in one second at 0.1 s each; the lower bound leaves room.
    ASSERT_GE(cloud.Object()->ParticleCount(), 5u);
    for (const CloudParticle& p : cloud.Particles()) {
        EXPECT_TRUE(p.position.x == 1.0f || p.position.x == 4.0f || p.position.x == 7.0f) << p.position.x;
        EXPECT_FLOAT_EQ(p.position.y, p.position.x + 1.0f);
        // The vertex's own z, x + 2, plus the placement's 10.
        EXPECT_FLOAT_EQ(p.position.z, p.position.x + 12.0f);
    }
    GrCloudStop(cloud.Handle());
}

TEST(GrCloud, RebirthCloudIsHeldAndMustBeACloud) {
    const Vec3 zero = kNone;
    HGrCloud rebirth = GrCloudCreate(0, 1, &zero, &zero, 0, kOne, 0, nullptr, 0);
    HGrCloud cloud = GrCloudCreate(0, 1, &zero, &zero, 0, kOne, 0.5f, rebirth, 0);
    ASSERT_TRUE(cloud);
    CIGrIdObject* held = static_cast<CIGrIdObject*>(HandleGetObject(rebirth, GR_KEY_DYNASET));
    // The id is noted while the object surely exists, since the pointer must not be used once the
    // last holder lets go.
    const u32 heldId = held->GetId();
    HandleClose(rebirth);
    EXPECT_TRUE(IGrIdExists(DDI_ID_GEOMETRY, heldId)) << "the cloud still holds it";
    // This was the last hold on the rebirth cloud, so both go together.
    HandleClose(cloud);
    EXPECT_FALSE(IGrIdExists(DDI_ID_GEOMETRY, heldId));

    LogLines log;
    // A streak has a valid handle but is no cloud, so creation has to look at the object's kind
    // and not just at null.
    HGrStreak streak = GrStreakCreate(0);
    EXPECT_EQ(GrCloudCreate(0, 1, &zero, &zero, 0, kOne, 0.5f, streak, 0), nullptr);
    EXPECT_EQ(log.Count(u"another kind"), 1u);
    HandleClose(streak);
}

TEST(GrCloud, BadFileValuesAreRefusedWithALogLine) {
    LogLines log;
    const Vec3 zero = kNone;
    // The lower end is above the upper one.
    const float swapped[2] = {2.0f, 1.0f};
    const float nan[2] = {std::numeric_limits<float>::quiet_NaN(), 1.0f};
    const float noLife[2] = {0.0f, 1.0f};
    // Three refusals here and the one below make the four log lines.
    for (const float* life : {swapped, nan, noLife})
        EXPECT_EQ(GrCloudCreate(0, 1, &zero, &zero, 0, life, 0, nullptr, 0), nullptr);
    EXPECT_EQ(GrCloudCreate(0, 1, &zero, &zero, 0, kOne, 0.5f, nullptr, 0), nullptr) << "rebirth without a cloud";
    EXPECT_EQ(log.Count(u"Cloud refused"), 4u);

    Cloud cloud;
    struct EmitterCase {
        u32 shape;
        float period;
        const float* size;
        const float* mass;
    };
    const float noMass[2] = {0.0f, 1.0f};
    const EmitterCase emitters[] = {
        {5, 1.0f, kZero, kOne},   {GR_CLOUD_BALL, 0.0f, kZero, kOne},   {GR_CLOUD_BALL, nan[0], kZero, kOne},
        {GR_CLOUD_RING, 1.0f, swapped, kOne}, {GR_CLOUD_BALL, 1.0f, kZero, noMass},
    };
    // In order: an unknown shape, a zero period, a period that is not a number, a size range with
    // its ends swapped, and a mass range that starts at zero.
    for (const EmitterCase& c : emitters)
        EXPECT_EQ(GrCloudAddEmitter(cloud.Handle(), c.shape, c.period, c.size, &zero, kZero, kZero, kZero, c.mass),
                  GR_EFFECT_INVALID_INDEX);
    EXPECT_EQ(cloud.Object()->EmitterCount(), 0u);
    EXPECT_EQ(log.Count(u"Cloud emitter refused"), 5u);

    // Nothing below changes the cloud.
    GrCloudSetFlipbook(cloud.Handle(), 4, 4, 0, 0, 1.0f);
    GrCloudSetFlipbook(cloud.Handle(), 0, 4, 0, 2, 1.0f);
    GrCloudSetFlipbook(cloud.Handle(), 4, 4, 0, GR_CLOUD_MAX_FLIPBOOK_FRAMES + 1, 1.0f);
    EXPECT_EQ(cloud.Object()->Flipbook(), nullptr);
    const float plane[2][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}};
    // The first type is valid and the second unknown, which shows whether a list is taken in part.
    const u32 types[2] = {GR_CLOUD_OBSTACLE_KILL, 4};
    const float damping[2] = {0, 0};
    GrCloudSetObstacles(cloud.Handle(), 2, plane, types, damping);
    GrCloudSetColorRamp(cloud.Handle(), 0, kOne, nullptr);
    GrCloudSetScaleRamp(cloud.Handle(), 2, nullptr, kOne);
    // No emitter was accepted above, so even index 0 is out of range.
    GrCloudSetEmitterTransform(cloud.Handle(), 0);
    const u32 submodel = 0;
    GrCloudSetEmitterModel(cloud.Handle(), 3, nullptr, 1, &submodel);
    // Three flipbooks, one obstacle list, two ramps, one transform and one model make eight lines.
    EXPECT_EQ(log.Count(u"ignored"), 8u);

    // The unknown obstacle type refused the whole list: the kill plane is not there.
    cloud.Add();
    cloud.Update(0.01f);
    cloud.Particles()[0].position = {0, 0, 1};
    cloud.Particles()[0].velocity = {0, 0, -100};
    // At -100 per second the particle falls from z = 1 to -9, through where the kill plane would
    // be, and lives.
    EXPECT_EQ(cloud.Update(0.1f, {0}), 1u);
}

}  // namespace
