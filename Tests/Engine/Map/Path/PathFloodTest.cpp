#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "PathBuildFixture.h"

namespace {

constexpr u32 SAMPLES = 32;  // 3072 units a side
constexpr float SIDE = 96.0f * SAMPLES;

// Traces a 32 x 32 height field whose first sample is at (0, 3072).
struct Trace {
    std::vector<float> heights;
    TGrowArray<PathSegment> segments;
    double minX = 1e9, maxX = -1e9;

    explicit Trace(const std::function<float(float x, float y)>& z) {
        for (u32 r = 0; r < SAMPLES; ++r)
            for (u32 c = 0; c < SAMPLES; ++c)
                heights.push_back(z(96.0f * c, SIDE - 96.0f * r));
    }
    Trace& Run(u32 version, std::vector<std::array<float, 2>> starts, std::vector<std::array<float, 2>> portals = {},
               u32 flag = 0) {
        const u32 dims[2] = {SAMPLES, SAMPLES};
        const float origin[2] = {0, SIDE};
        PathTraceGround(version, dims, heights.data(), origin, flag, (u32)starts.size(),
                        (const float(*)[2])starts.data(), (u32)portals.size(), (const float(*)[2])portals.data(),
                        &segments);
        for (const PathSegment& s : segments) {
            minX = std::min({minX, s.startX, s.endX});
            maxX = std::max({maxX, s.startX, s.endX});
        }
        return *this;
    }
};

// Flat ground at z -100 for x below 1536, rising at the given slope beyond.
std::function<float(float, float)> Slope(double degrees) {
    const float k = (float)std::tan(degrees * 3.14159265358979 / 180.0);
    return [k](float x, float) { return x <= 1536.0f ? -100.0f : -100.0f - k * (x - 1536.0f); };
}

TEST(PathFlood, SlopeLimitsFollowTheMapVersion) {
    const struct {
        u32 version;
        double degrees;
        float startX;
        bool flat, slope;  // whether the traced region covers them
    } cases[] = {
        {1, 25, 500, true, true},
        {1, 32, 500, true, false},   // steep: not entered from flat ground
        {1, 38, 500, true, false},   // blocked
        {1, 38, 2500, false, false}, // a start on blocked ground traces nothing
        {3, 38, 500, true, true},    // walkable at the later version
        {3, 42, 500, true, false},   // steep
        {3, 42, 2500, true, true},   // steep ground of one slope is walked, and down onto flat ground
        {3, 50, 2500, false, false},
    };
    for (const auto& c : cases) {
        Trace t(Slope(c.degrees));
        t.Run(c.version, {{c.startX, 1500}});
        const bool any = t.segments.Count() != 0;
        EXPECT_EQ(any && t.minX < 500, c.flat) << c.version << " " << c.degrees << " " << c.startX;
        EXPECT_EQ(any && t.maxX > 2500, c.slope) << c.version << " " << c.degrees << " " << c.startX;
    }
}

TEST(PathFlood, FlatGroundTracesTheRectAndSameInputsTheSameOrder) {
    auto flat = [](float, float) { return -100.0f; };
    Trace a(flat), b(flat);
    a.Run(3, {{1000, 1000}});
    b.Run(3, {{1000, 1000}});
    ASSERT_GE(a.segments.Count(), 4u);
    ASSERT_EQ(a.segments.Count(), b.segments.Count());
    for (u32 i = 0; i < a.segments.Count(); ++i) {
        const PathSegment& s = a.segments[i];
        EXPECT_EQ(std::memcmp(&s, &b.segments[i], sizeof(PathSegment)), 0);
        EXPECT_TRUE(s.vectorY < 0 || (s.vectorY == 0 && s.vectorX < 0));
        for (double v : {s.startX, s.startY, s.endX, s.endY})
            EXPECT_TRUE(v == 0 || v == SIDE || (s.startX == s.endX && (s.startX == 0 || s.startX == SIDE)) ||
                        (s.startY == s.endY && (s.startY == 0 || s.startY == SIDE)));
    }
    EXPECT_EQ(a.minX, 0);
    EXPECT_EQ(a.maxX, SIDE);
}

TEST(PathFlood, SecondStartInTheSameRegionAddsNothing) {
    auto flat = [](float, float) { return -100.0f; };
    Trace one(flat), two(flat);
    one.Run(3, {{1000, 1000}});
    two.Run(3, {{1000, 1000}, {2000, 2000}});
    EXPECT_EQ(one.segments.Count(), two.segments.Count());
}

// A blocked ditch splits the map at x 1440..1632; a portal line across it
// opens a way through.
TEST(PathFlood, PortalLineOpensBlockedGround) {
    auto ditch = [](float x, float) { return x >= 1440 && x <= 1632 ? 100.0f : -100.0f; };
    Trace closed(ditch), open(ditch);
    closed.Run(3, {{500, 1500}});
    EXPECT_LT(closed.maxX, 1700);
    open.Run(3, {{500, 1500}}, {{{1300, 1500}}, {{1800, 1500}}});
    EXPECT_EQ(open.maxX, SIDE);
}

TEST(PathFlood, OddPortalPointCountDropsTheLastPoint) {
    auto ditch = [](float x, float) { return x >= 1440 && x <= 1632 ? 100.0f : -100.0f; };
    SvcLogCapture log;
    Trace odd(ditch), even(ditch);
    odd.Run(3, {{500, 1500}}, {{{1300, 1500}}, {{1800, 1500}}, {{1800, 100}}});
    even.Run(3, {{500, 1500}}, {{{1300, 1500}}, {{1800, 1500}}});
    EXPECT_EQ(log.Count(u"odd portal point count 3", 1), 1u);
    EXPECT_EQ(odd.segments.Count(), even.segments.Count());
}

TEST(PathFlood, SunkenGroundIsWalkableWithTheFlag) {
    // Ground below the zero level everywhere: blocked, unless the flag says
    // such ground is walked.
    auto sunken = [](float, float) { return 100.0f; };
    Trace without(sunken), with(sunken);
    without.Run(3, {{1000, 1000}});
    with.Run(3, {{1000, 1000}}, {}, 1);
    EXPECT_EQ(without.segments.Count(), 0u);
    EXPECT_GE(with.segments.Count(), 4u);
}

TEST(PathFlood, PillarLeavesAHole) {
    // Steep ground in the middle: a hole in the walkable region, which the
    // build keeps out.
    auto pillar = [](float x, float y) {
        return std::fabs(x - 1536) < 300 && std::fabs(y - 1536) < 300 ? -2000.0f : -100.0f;
    };
    Trace t(pillar);
    t.Run(3, {{500, 500}});
    std::vector<PathSegment> walls(t.segments.Ptr(), t.segments.Ptr() + t.segments.Count());
    BuiltMap m(walls, {{500, 500, 0}});
    ASSERT_FALSE(m.builder.Failed());
    EXPECT_TRUE(m.builder.Locate(100, 100));
    EXPECT_FALSE(m.builder.Locate(1536, 1536));
    EXPECT_LT(TotalArea(m.builder), (double)SIDE * SIDE - 500.0 * 500.0);
}

}  // namespace
