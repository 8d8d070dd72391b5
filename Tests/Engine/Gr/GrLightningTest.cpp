// The effects' random numbers and lightning bolts.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Engine/Gr/GrRand.h"

namespace {

// The seed fixes the whole sequence: the same 1000 values must come back after seeding with 42
// again, which lets the tests below rely on particular draws.
TEST(GrRand, FifteenBitsReplayedAfterASeedAndPerThread) {
    GrRandSeed(42);
    std::vector<u32> first;
    u32 seenHigh = 0;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(GrRand());
        ASSERT_LE(first.back(), GR_RAND_MAX);
        // ORs the draws together, so the comparison after the loop holds only if each of the
        // fifteen bits was set at least once in 1000 draws.
        seenHigh |= first.back();
    }
    EXPECT_EQ(seenHigh, GR_RAND_MAX) << "all fifteen bits are used";
    GrRandSeed(42);
    for (u32 value : first)
        EXPECT_EQ(GrRand(), value);
    // Another thread starts from the fixed seed whatever this one drew.
    std::vector<u32> a, b;
    // Each thread is joined before the next one starts, so the vectors are filled one after the
    // other. This thread has drawn 2000 numbers by now, and equal results show that none of that
    // reached the new threads.
    std::thread([&] { for (int i = 0; i < 8; ++i) a.push_back(GrRand()); }).join();
    std::thread([&] { for (int i = 0; i < 8; ++i) b.push_back(GrRand()); }).join();
    EXPECT_EQ(a, b);
}

}  // namespace

#include <cmath>
#include <limits>

#include "Engine/Gr/Private/GrLightning.h"

namespace {

// A range with equal ends: a value drawn from it is exactly 1, and no random number is used up.
constexpr float kLife[2] = {1.0f, 1.0f};
constexpr float kPoint[2] = {0.0f, 0.0f};  // endpoints exactly at their positions
constexpr Vec3 kOrigin = {0.0f, 0.0f, 0.0f};

// Arguments for GrLightningCreate with values it accepts, so that a test changes just the fields
// it is about.
struct LightningSetup {
    // Shortest and longest life in seconds. Creation is refused when the first is zero, negative
    // or above the second.
    float lifetime[2] = {1.0f, 1.0f};
    // At 0 a bolt keeps the path it was born with.
    float flickerRate = 0.0f;
    // From 1 to 256. A bolt has a start vertex, one pair per segment and an end vertex, so 4
    // segments give 1 + 2 x 4 + 1 = 10 vertices.
    u32 numSegments = 4;
    float scrollRate = 0.0f;
    float textureLength = 1.0f;
    float halfWidth = 0.5f;
    float jitter = 0.1f;
    u32 flags = 0;
};

// Owns one lightning handle for the length of a test and closes it on every way out, a failed
// ASSERT included.
class Lightning {
public:
    explicit Lightning(const LightningSetup& s = {})
        : m_handle(GrLightningCreate(0, s.lifetime, s.flickerRate, s.numSegments, s.scrollRate, s.textureLength,
                                     s.halfWidth, s.jitter, s.flags)) {}
    ~Lightning() {
        // Creation gives a null handle for values it refuses, and then there is nothing to close.
        if (m_handle)
            HandleClose(m_handle);
    }
    HGrLightning Handle() const { return m_handle; }
    // Reaches the object behind the handle, so that tests can read timers, bolts and paths
    // directly. The cast relies on the handle having come from GrLightningCreate.
    CIGrLightning* Object() const {
        return static_cast<CIGrLightning*>(HandleGetObject(m_handle, GR_KEY_DYNASET));
    }
    // The timer starts at 0 (the first draw after seed 0 is 0).
    u32 AddSource(Vec3 p, float period = 0.5f, u32 mask = ~0u, u32 shape = GR_LIGHTNING_BALL) {
        // This replaces whatever seed the test set before. A test that needs a different starting
        // timer has to call GrLightningAddSource itself, as HugePeriodsNeverRunAway does.
        GrRandSeed(0);
        return GrLightningAddSource(m_handle, shape, period, kPoint, &p, mask);
    }
    u32 AddTarget(Vec3 p, u32 shape = GR_LIGHTNING_BALL) { return GrLightningAddTarget(m_handle, shape, kPoint, &p); }
    struct Drawn {
        std::vector<GrEffectVertex> vertices;
        std::vector<u16> indices;
    };
    // Draws into buffers of exactly the sizes the object reports and returns them, so a test
    // checks the counts and the contents together.
    Drawn Draw(const GrMatrix* view, u32 drawFlags = 0) const {
        Drawn d;
        d.vertices.resize(Object()->GetVertexCount());
        d.indices.resize(Object()->GetIndexCount());
        GrMatrix palette;
        palette.SetIdentity();
        // A value other than the expected 0, so the check after the call proves that
        // OutputVertices wrote the flag.
        u32 outFlag = 7;
        Object()->OutputVertices((u32)d.vertices.size(), d.vertices.data(), Object()->GetVertexFvf(),
                                 (u32)d.indices.size(), d.indices.data(), &palette, view, &outFlag, drawFlags);
        EXPECT_EQ(outFlag, 0u);
        return d;
    }

private:
    HGrLightning m_handle;
};

// A view whose camera stands at (0, 0, 10) looking down.
GrMatrix CameraAbove() {
    GrMatrix view;
    view.SetIdentity();
    // The fourth column holds the translation: a point at z = 10 lands at 10 - 10 = 0 in view
    // space, which puts the camera there.
    view.m[2][3] = -10.0f;
    return view;
}

TEST(GrLightning, OneSegmentGivesFourVerticesAndTwoTriangles) {
    GrRandSeed(5);
    LightningSetup setup;
    setup.numSegments = 1;
    Lightning l(setup);
    l.AddSource({0, 0, 0}, 0.01f);
    l.AddTarget({4, 0, 0});
    l.AddSource({0, 1, 0}, 0.01f);
    // Both timers go from 0 to 0.015, pass the period of 0.01 once and keep 0.005, so each of the
    // two sources fires a single bolt.
    EXPECT_NE(GrLightningUpdate(l.Handle(), 0.0150f, ~0u, ~0u), 0u);
    ASSERT_EQ(l.Object()->Bolts().size(), 2u);
    const GrMatrix view = CameraAbove();
    const Lightning::Drawn d = l.Draw(&view);
    ASSERT_EQ(d.vertices.size(), 8u);
    // Six indices for each bolt. The second six are the first six plus 4, the number of vertices
    // the first bolt takes.
    const std::vector<u16> expected = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
    EXPECT_EQ(d.indices, expected);
    EXPECT_EQ(l.Object()->GetVertexFvf(), 0x109u);
}

TEST(GrLightning, IndicesOfLongerBoltsStripBetweenTheEnds) {
    GrRandSeed(5);
    LightningSetup setup;
    // Three segments give 1 + 2 x 3 + 1 = 8 vertices and 2 x 3 = 6 triangles, hence 18 indices.
    setup.numSegments = 3;
    Lightning l(setup);
    l.AddSource({0, 0, 0}, 0.01f);
    l.AddTarget({4, 0, 0});
    GrLightningUpdate(l.Handle(), 0.015f, ~0u, ~0u);
    const GrMatrix view = CameraAbove();
    const Lightning::Drawn d = l.Draw(&view);
    ASSERT_EQ(d.vertices.size(), 8u);
    // The start fans to the first pair, pairs join in quads, the last pair fans to the end.
    const std::vector<u16> expected = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
    EXPECT_EQ(d.indices, expected);
}

TEST(GrLightning, ATimerEqualToThePeriodWaits) {
    GrRandSeed(0);  // the first draw is 0: the timer starts at 0
    Lightning l;
    l.AddSource({0, 0, 0}, 0.5f);
    l.AddTarget({4, 0, 0});
    EXPECT_EQ(l.Object()->Source(0).timer, 0.0f);
    // Quarters are exact in binary, so two steps add up to exactly 0.5 and the test can tell
    // "greater than the period" from "greater or equal". The third step brings 0.75 and the
    // strike.
    GrLightningUpdate(l.Handle(), 0.25f, ~0u, ~0u);
    EXPECT_EQ(GrLightningUpdate(l.Handle(), 0.25f, ~0u, ~0u), 0u) << "timer 0.5 equals the period";
    EXPECT_EQ(GrLightningUpdate(l.Handle(), 0.25f, ~0u, ~0u), 1u);
    EXPECT_EQ(l.Object()->Bolts().size(), 1u);
}

TEST(GrLightning, LongFrameCountsAsOneSecond) {
    GrRandSeed(0);
    Lightning l;
    l.AddSource({0, 0, 0}, 0.3f);
    l.AddTarget({4, 0, 0});
    GrLightningUpdate(l.Handle(), 50.0f, ~0u, ~0u);
    EXPECT_EQ(l.Object()->Bolts().size(), 3u) << "1 s over a 0.3 s period";
    // Three strikes take 0.9 s off the one second that counted. The rest stays in the timer for
    // the next update, and the tolerance covers 0.3 having no exact float.
    EXPECT_NEAR(l.Object()->Source(0).timer, 0.1f, 1e-5f);
}

TEST(GrLightning, StrikesOnlyEnabledAllowedTargets) {
    GrRandSeed(9);
    Lightning l;
    l.AddSource({0, 0, 0}, 0.01f, 0x6);  // may hit targets 1 and 2
    for (int i = 0; i < 4; ++i)
        l.AddTarget({(float)i * 10.0f, 5, 0});
    // Target 2 disabled: only target 1 is left.
    GrLightningUpdate(l.Handle(), 0.1f, ~0u, 0xB);
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(l.Object()->Bolts().empty());
    // The source allows bits 1 and 2 (0x6) and the update enables 0, 1 and 3 (0xB). They share bit
    // 1 alone, and target 1 was placed at x = 10.
    for (const LightningBolt& bolt : l.Object()->Bolts()) {
        EXPECT_EQ(bolt.target, 1u);
        EXPECT_EQ(bolt.end.x, 10.0f);
    }
    // Masks sharing no bit strike nothing, and a disabled source never fires.
    Lightning none;
    none.AddSource({0, 0, 0}, 0.01f, 0x1);
    none.AddTarget({1, 0, 0});
    none.AddTarget({2, 0, 0});
    EXPECT_EQ(GrLightningUpdate(none.Handle(), 0.5f, ~0u, 0x2), 0u);
    EXPECT_EQ(GrLightningUpdate(none.Handle(), 0.5f, 0x0, ~0u), 0u);
    // The result says whether bolts are alive, not how many: half a second spans about fifty
    // periods of 0.01 s, yet 1 is returned.
    EXPECT_EQ(GrLightningUpdate(none.Handle(), 0.5f, ~0u, ~0u), 1u);
}

TEST(GrLightning, BoltsDieAtTheirLifetimeAndTheirPathsAreReused) {
    LightningSetup setup;
    setup.lifetime[0] = setup.lifetime[1] = 0.5f;
    Lightning l(setup);
    l.AddSource({0, 0, 0}, 0.6f);
    l.AddTarget({4, 0, 0});
    // The timer passes 0.6 once. The new bolt starts at age 0, whatever the length of the step
    // that fired it.
    GrLightningUpdate(l.Handle(), 0.7f, ~0u, ~0u);
    ASSERT_EQ(l.Object()->Bolts().size(), 1u);
    // Source mask 0 keeps the source from firing, so the bolt count shows ageing alone. The age is
    // now 0.5, and only the next step, to 0.6, is past the lifetime.
    GrLightningUpdate(l.Handle(), 0.5f, 0, ~0u);
    EXPECT_EQ(l.Object()->Bolts().size(), 1u) << "an age equal to the lifetime lives";
    GrLightningUpdate(l.Handle(), 0.1f, 0, ~0u);
    EXPECT_EQ(l.Object()->Bolts().size(), 0u);
    EXPECT_EQ(l.Object()->FreePathCount(), 1u);
    // The source fires again and takes the path the dead bolt left behind, which brings the free
    // count from 1 back to 0.
    GrLightningUpdate(l.Handle(), 0.6f, ~0u, ~0u);
    EXPECT_EQ(l.Object()->Bolts().size(), 1u);
    EXPECT_EQ(l.Object()->FreePathCount(), 0u);
    // Four inner points, one per segment, plus the two ends.
    EXPECT_EQ(l.Object()->Bolts()[0].path.size(), 6u);
}

TEST(GrLightning, PathsChangeOnlyAtTheFlickerRate) {
    for (float rate : {0.0f, 2.0f}) {
        SCOPED_TRACE(rate);
        GrRandSeed(3);
        LightningSetup setup;
        setup.flickerRate = rate;
        // Long enough for the bolt to outlive the 0.6 s step, so the same bolt is compared before
        // and after.
        setup.lifetime[0] = setup.lifetime[1] = 10.0f;
        Lightning l(setup);
        l.AddSource({0, 0, 0}, 0.05f);
        l.AddTarget({4, 0, 0});
        GrLightningUpdate(l.Handle(), 0.06f, ~0u, ~0u);
        ASSERT_EQ(l.Object()->Bolts().size(), 1u);
        // A copy, because the update may rewrite the bolt's path in place and a reference would
        // then compare the path with itself.
        const std::vector<Vec2> before = l.Object()->Bolts()[0].path;
        EXPECT_EQ(before.front().x, 0.0f);
        EXPECT_EQ(before.back().y, 0.0f);
        // The source is masked off, so no second bolt appears and entry 0 is still the bolt whose
        // path was saved.
        GrLightningUpdate(l.Handle(), 0.6f, 0, ~0u);
        const std::vector<Vec2> after = l.Object()->Bolts()[0].path;
        bool same = true;
        for (std::size_t i = 0; i < before.size(); ++i)
            same = same && before[i].x == after[i].x && before[i].y == after[i].y;
        EXPECT_EQ(same, rate == 0.0f);
    }
}

TEST(GrLightning, BoltAlongZIsAStraightRibbon) {
    GrRandSeed(4);
    LightningSetup setup;
    // Ten times the default jitter, so a sideways offset would show clearly against the 1e-4
    // tolerance on x.
    setup.jitter = 1.0f;
    Lightning l(setup);
    l.AddSource({0, 0, 0}, 0.01f);
    l.AddTarget({0, 0, 5});
    GrLightningUpdate(l.Handle(), 0.015f, ~0u, ~0u);
    GrMatrix view;
    view.SetIdentity();
    view.m[0][3] = -10.0f;  // camera at (10, 0, 0)
    const Lightning::Drawn d = l.Draw(&view);
    ASSERT_EQ(d.vertices.size(), 10u);
    // Vertex 0 is the start and 9 the end, with pair k at 2k - 1 and 2k between them. Four inner
    // points split the length of 5 into steps of 1, so pair k lies at z = k.
    for (u32 k = 1; k <= 4; ++k) {
        const GrEffectVertex& a = d.vertices[2 * k - 1];
        const GrEffectVertex& b = d.vertices[2 * k];
        EXPECT_NEAR(a.z, (float)k, 1e-4f);
        EXPECT_NEAR(a.x, 0.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(a.y - b.y), 1.0f, 1e-2f) << "side faces the camera, half width each way";
        EXPECT_EQ(a.v, 0.0f);
        EXPECT_EQ(b.v, 1.0f);
    }
    // The start is a single vertex on the centre line, so it takes the middle of the texture's 0
    // to 1 width.
    EXPECT_EQ(d.vertices[0].v, 0.5f);
}

TEST(GrLightning, MovingEndpointsDragTheirBolts) {
    GrRandSeed(2);
    Lightning l;
    l.AddSource({0, 0, 0}, 0.01f);
    l.AddTarget({4, 0, 0});
    GrLightningUpdate(l.Handle(), 0.015f, ~0u, ~0u);
    const Vec3 source = {1, 2, 3}, target = {4, 10, 0};
    // No update runs between these setters and the checks, so the setters themselves must move the
    // ends of bolts already in flight.
    GrLightningSetSource(l.Handle(), 0, GR_LIGHTNING_BALL, 0.5f, kPoint, &source, ~0u);
    GrLightningSetTarget(l.Handle(), 0, GR_LIGHTNING_BALL, kPoint, &target);
    const LightningBolt& bolt = l.Object()->Bolts()[0];
    EXPECT_EQ(bolt.start.x, 1.0f);
    EXPECT_EQ(bolt.start.z, 3.0f);
    EXPECT_EQ(bolt.end.y, 10.0f);
    EXPECT_EQ(l.Object()->Source(0).period, 0.5f);
}

TEST(GrLightning, ColourRampIsSampledOverTheLongestLifetime) {
    LightningSetup setup;
    setup.lifetime[0] = 0.1f;
    setup.lifetime[1] = 0.1f;
    Lightning l(setup);
    const float times[2] = {0.0f, 0.1f};
    const u32 colors[2] = {0xFF000000, 0x00FF00FF};
    GrLightningSetColorRamp(l.Handle(), 2, times, colors);
    // 0.1 s: 7 samples, capped at 16 for longer lifetimes.
    ASSERT_EQ(l.Object()->ColorRamp().size(), 7u);
    EXPECT_EQ(l.Object()->ColorRamp().front(), 0xFF000000u);
    EXPECT_EQ(l.Object()->ColorRamp().back(), 0x00FF00FFu);
    // Sample 3 of 0 to 6 is halfway: 255 x 0.5 = 127.5 is cut to 0x7F in the three bytes that
    // change, and the green byte stays 0.
    EXPECT_EQ(l.Object()->ColorRamp()[3], 0x7F7F007Fu) << "bytes blended and truncated";
    // One key needs no time axis: the ramp shrinks to that colour and its rate becomes 0.
    GrLightningSetColorRamp(l.Handle(), 1, times, colors + 1);
    EXPECT_EQ(l.Object()->ColorRamp(), std::vector<u32>{0x00FF00FFu});
    EXPECT_EQ(l.Object()->RampRate(), 0.0f);

    LightningSetup longer;
    // The shortest life stays at 1 s; the longest one decides the number of samples.
    longer.lifetime[1] = 5.0f;
    Lightning l2(longer);
    GrLightningSetColorRamp(l2.Handle(), 2, times, colors);
    EXPECT_EQ(l2.Object()->ColorRamp().size(), 16u);
}

TEST(GrLightning, BadValuesAreRefused) {
    struct Create {
        float life0, life1;
        u32 segments;
    } creates[] = {{0.0f, 1.0f, 4}, {-1.0f, 1.0f, 4}, {2.0f, 1.0f, 4}, {1.0f, 1.0f, 0}, {1.0f, 1.0f, 257}};
    for (const Create& c : creates) {
        const float life[2] = {c.life0, c.life1};
        EXPECT_EQ(GrLightningCreate(0, life, 0, c.segments, 0, 1, 1, 0, 0), nullptr)
            << c.life0 << " " << c.life1 << " " << c.segments;
    }
    LightningSetup maxSegments;
    maxSegments.numSegments = 256;
    // The temporary lives to the end of the full statement, so its handle is still open when it is
    // compared.
    EXPECT_NE(Lightning(maxSegments).Handle(), nullptr);

    Lightning l;
    const Vec3 p = {0, 0, 0};
    const float swapped[2] = {2.0f, 1.0f};
    EXPECT_EQ(l.AddSource(p, 0.5f, ~0u, 3), GR_EFFECT_INVALID_INDEX);
    EXPECT_EQ(l.AddSource(p, 0.0f), GR_EFFECT_INVALID_INDEX);
    EXPECT_EQ(GrLightningAddSource(l.Handle(), 0, 0.5f, swapped, &p, 1), GR_EFFECT_INVALID_INDEX);
    EXPECT_EQ(l.AddTarget(p, 7), GR_EFFECT_INVALID_INDEX);
    // Index 0 shows that the refused sources above took up no slot.
    EXPECT_EQ(l.AddSource(p, 0.001f), 0u);
    EXPECT_EQ(l.Object()->Source(0).period, 0.01f) << "raised to the shortest period";
    // Targets are chosen by a 32-bit mask with one bit each, so 32 is the most there can be.
    for (u32 i = 0; i < 32; ++i)
        EXPECT_EQ(l.AddTarget(p), i);
    EXPECT_EQ(l.AddTarget(p), GR_EFFECT_INVALID_INDEX) << "a 33rd target";
    // Unknown indices, shapes and zero periods are ignored; a tiny period is raised.
    GrLightningSetSource(l.Handle(), 1, 0, 0.5f, kPoint, &p, 0);
    GrLightningSetSource(l.Handle(), 0, 9, 0.5f, kPoint, &p, 0);
    GrLightningSetSource(l.Handle(), 0, 0, 0.0f, kPoint, &p, 0);
    EXPECT_EQ(l.Object()->Source(0).shape, (u32)GR_LIGHTNING_BALL);
    GrLightningSetSource(l.Handle(), 0, 0, 1e-9f, kPoint, &p, 0);
    EXPECT_EQ(l.Object()->Source(0).period, 0.01f);
    GrLightningSetTarget(l.Handle(), 32, 0, kPoint, &p);
    // A count of 0 is accepted with null arrays and leaves a single opaque white entry.
    GrLightningSetColorRamp(l.Handle(), 0, nullptr, nullptr);
    EXPECT_EQ(l.Object()->ColorRamp(), std::vector<u32>{0xFFFFFFFFu});
}

TEST(GrLightning, BackwardStepIsIgnored) {
    GrRandSeed(0);
    Lightning l;
    l.AddSource({0, 0, 0}, 0.3f);
    l.AddTarget({4, 0, 0});
    GrLightningUpdate(l.Handle(), 0.4f, ~0u, ~0u);
    ASSERT_EQ(l.Object()->Bolts().size(), 1u);
    const float age = l.Object()->Bolts()[0].age, timer = l.Object()->Source(0).timer;
    // Both steps must count as no time at all. Adding minus infinity to the age would leave a bolt
    // that never passes its lifetime. The result stays 1 because the bolt is still alive.
    for (float dt : {-0.5f, -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(GrLightningUpdate(l.Handle(), dt, ~0u, ~0u), 1u) << dt;
    EXPECT_EQ(l.Object()->Bolts()[0].age, age);
    EXPECT_EQ(l.Object()->Source(0).timer, timer);
    const GrMatrix view = CameraAbove();
    EXPECT_EQ(l.Draw(&view).vertices.size(), 10u);
}

// Periods near the float limit must neither hang an update nor save up
// strikes for a shorter period set later.
TEST(GrLightning, HugePeriodsNeverRunAway) {
    Lightning l;
    l.AddTarget({4, 0, 0});
    for (float period : {1e30f, 1e37f, 3e38f}) {
        GrRandSeed(3);  // a large first draw: period x draw passes the float range from 1e34
        // Called directly because the AddSource helper seeds with 0, which would start the timer
        // at 0 and miss the large product.
        const u32 index = GrLightningAddSource(l.Handle(), GR_LIGHTNING_BALL, period, kPoint, &kOrigin, ~0u);
        ASSERT_NE(index, GR_EFFECT_INVALID_INDEX);
        // An infinite timer would stay infinite however often the period is taken off it, so the
        // start value has to be held to the period.
        EXPECT_LE(l.Object()->Source(index).timer, period) << period;
    }
    EXPECT_EQ(GrLightningUpdate(l.Handle(), 1.0f, ~0u, ~0u), 0u);
    GrLightningSetSource(l.Handle(), 0, GR_LIGHTNING_BALL, 0.5f, kPoint, &kOrigin, ~0u);
    // The timer may have been near 1e30 under the old period. Setting a shorter one must cut it
    // down, or every saved-up period would become a strike.
    EXPECT_LE(l.Object()->Source(0).timer, 0.5f);
    // Mask 1 enables source 0 alone, the one that now has the short period.
    GrLightningUpdate(l.Handle(), 1.0f, 1u, ~0u);
    EXPECT_LE(l.Object()->Bolts().size(), 3u) << "at most 1.5 s of 0.5 s periods";
}

TEST(GrLightning, BoltsStopAtWhatSixteenBitIndicesReach) {
    LightningSetup setup;
    setup.numSegments = 256;  // 514 vertices a bolt: 127 bolts fit
    setup.lifetime[0] = setup.lifetime[1] = 100.0f;
    Lightning l(setup);
    l.AddSource({0, 0, 0}, 0.01f);
    l.AddTarget({4, 0, 0});
    // Three seconds at 0.01 s ask for about 300 bolts, and none dies within 100 s. 127 bolts take
    // 127 x 514 = 65278 vertices; one more would need 65792, beyond the 65536 a 16-bit index can
    // address.
    for (int i = 0; i < 3; ++i)
        GrLightningUpdate(l.Handle(), 1.0f, ~0u, ~0u);
    EXPECT_EQ(l.Object()->Bolts().size(), 127u);
    EXPECT_LE(l.Object()->GetVertexCount(), 65536u);
}

TEST(GrRange, ValuesAndVectorsStayInTheirRange) {
    GrRange r;
    const float swapped[2] = {2.0f, 1.0f};
    EXPECT_FALSE(GrRangeMake(&r, swapped));
    const float nan[2] = {std::nanf(""), 1.0f};
    // Every ordered comparison with NaN is false, so the check has to ask whether the ends are in
    // order, not whether they are swapped.
    EXPECT_FALSE(GrRangeMake(&r, nan));
    // Equal ends draw nothing.
    ASSERT_TRUE(GrRangeMake(&r, kLife));
    GrRandSeed(11);
    // The first draw after seed 11 is noted and the seed set again. If GrRangeValue used a draw,
    // the GrRand call after it would return the second number.
    const u32 next = GrRand();
    GrRandSeed(11);
    EXPECT_EQ(GrRangeValue(r), 1.0f);
    EXPECT_EQ(GrRand(), next);

    const float ball[2] = {0.0f, 2.0f}, shell[2] = {1.0f, 3.0f};
    GrRange b, s;
    ASSERT_TRUE(GrRangeMake(&b, ball));
    ASSERT_TRUE(GrRangeMake(&s, shell));
    const Vec3 up = {0, 0, 1};
    for (int i = 0; i < 200; ++i) {
        const Vec3 v = GrRangeVector(b);
        // Lengths are held to the range, here at most 2, so the square is at most 4 plus rounding.
        EXPECT_LE(v.x * v.x + v.y * v.y + v.z * v.z, 4.0001f);
        const Vec3 h = GrRangeHemisphere(s, up);
        const float len = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
        EXPECT_GE(len, 0.99f);
        EXPECT_LE(len, 3.01f);
        // The hemisphere opens around the direction passed in, so nothing may point below it.
        EXPECT_GE(h.z, 0.0f);
    }
}

}  // namespace
