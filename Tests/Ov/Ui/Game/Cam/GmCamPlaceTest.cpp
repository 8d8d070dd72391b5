// Placement on the fake map: the pitch curve, angle easing, the smoothed
// points' snap, tension, the limits on pitch and height, rotation and zoom,
// the terrain line's clearance and the ground sweep held against a brute
// force over every triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Fakes/FakeMap.h"
#include "GmCamLocal.h"

namespace {

constexpr float PI = 3.1415927f;
constexpr float DEG = PI / 180;

class GmCamPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeMapGet() = {};
        GmCamSetRotationSpeed(1);
    }
    void TearDown() override { FakeMapGet() = {}; }
    // A state that skips terrain and sight, so only the easing shows.
    static GmCamState Bare() {
        GmCamState state;
        state.flags = GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_NO_TERRAIN;
        return state;
    }
};

class PlainController : public CCamController {
public:
    u32 Update(GmCamState*, float, u32) override { return 1; }
};

TEST_F(GmCamPlaceTest, PitchCurveRunsFromLookingUpToLookingDown) {
    const GmCamState state;
    const struct {
        float distance, degrees;
    } cases[] = {{25, -22.5f}, {10, -22.5f}, {400, 15.16f}, {900, 30}, {2000, 30}};
    for (const auto& c : cases)
        EXPECT_NEAR(GmCamPitchFromDistance(state, c.distance) / DEG, c.degrees, 0.01f) << c.distance;
}

TEST_F(GmCamPlaceTest, AngleEaseTakesTheShortWayAcrossPi) {
    const struct {
        float a, b, rate, seconds, expected;
    } cases[] = {
        {3.0f, -3.0f, 10, 0.05f, 3.0f + (2 * PI - 6) / 2},   // across +pi, halfway
        {-3.0f, 3.0f, 10, 0.05f, 3.0f + (2 * PI - 6) / 2},   // across -pi, from the other side
        {3.0f, -3.0f, 10, 1, 2 * PI - 3.0f},                 // the whole way: b raised by 2 pi
        {0.5f + 4 * PI, 0.5f, 10, 0.05f, 0.5f},              // wound up: reduced first
        {1, 2, 4, 0.125f, 1.5f},                             // the plain case
        {1, 2, 4, -1, 1},                                    // no easing backwards
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GmCamAngleEase(c.a, c.b, c.rate, c.seconds), c.expected, 1e-4f) << c.a << " -> " << c.b;
}

TEST_F(GmCamPlaceTest, AJumpOf500SnapsAndOf499Glides) {
    for (const float jump : {500.0f, 499.0f}) {
        GmCamSmoothPoint point;
        point.Update(0.1f, HUGE_VALF, 10, {10, 20, -30}, true);  // unset: placed at once
        EXPECT_FLOAT_EQ(point.current.x, 10);
        point.Update(0.05f, HUGE_VALF, 10, {10 + jump, 20, -30}, true);
        EXPECT_FLOAT_EQ(point.target.x, 10 + jump);
        EXPECT_NEAR(point.current.x, jump == 500 ? 510 : 10 + jump / 2, 1e-3f) << jump;
    }
    // A speed limit caps the step.
    GmCamSmoothPoint point;
    point.Update(0.1f, 100, 10, {0, 0, 0}, true);
    point.Update(0.1f, 100, 10, {0, 300, 0}, false);
    EXPECT_NEAR(point.current.y, 10, 1e-3f);
}

TEST_F(GmCamPlaceTest, TensionEasesBackToSixAndOthersReplaceIt) {
    GmCamState state = Bare();
    state.tension = 8;
    GmCamPlace(&state, 0.25f, 6, {0, 0, -100}, {1, 0}, 1);
    EXPECT_FLOAT_EQ(state.tension, 7.5f);
    GmCamPlace(&state, 0.25f, 6, {0, 0, -100}, {1, 0}, 1);
    EXPECT_FLOAT_EQ(state.tension, 7.125f);
    GmCamPlace(&state, 2, 6, {0, 0, -100}, {1, 0}, 1);
    EXPECT_FLOAT_EQ(state.tension, 6);
    GmCamPlace(&state, 0.25f, 3, {0, 0, -100}, {1, 0}, 1);
    EXPECT_FLOAT_EQ(state.tension, 3);
}

TEST_F(GmCamPlaceTest, EyeBelowTheLookAtPointComesNoCloserThanSixtyUnitsDown) {
    const struct {
        float minDistance, expected;
    } cases[] = {{25, 120}, {150, 150}};
    for (const auto& c : cases) {
        GmCamState state = Bare();
        state.pitch = state.pitchTarget = -30 * DEG;
        state.distance = state.distanceTarget = 400;
        state.minDistance = c.minDistance;
        GmCamPlace(&state, 0.1f, 6, {0, 0, -1000}, {1, 0}, 1);
        EXPECT_NEAR(state.distance, c.expected, 1e-3f);
        EXPECT_NEAR(state.eye.current.z - state.lookAt.current.z, c.expected / 2, 1e-2f);
    }
}

TEST_F(GmCamPlaceTest, LookAtAndEyeStayAtOrAboveMinusTwenty) {
    // z grows downward: -5 is below the ceiling and is raised to -20.
    GmCamState state = Bare();
    state.pitch = state.pitchTarget = 0.224f;
    GmCamPlace(&state, 0.1f, 6, {0, 0, -5}, {1, 0}, 1);
    EXPECT_FLOAT_EQ(state.lookAt.current.z, -20);
    EXPECT_LT(state.eye.current.z, -20);
    // An eye that would sink below the ceiling lifts all three together.
    GmCamState low = Bare();
    low.pitch = low.pitchTarget = -10 * DEG;
    GmCamPlace(&low, 0.1f, 6, {0, 0, -30}, {1, 0}, 1);
    EXPECT_FLOAT_EQ(low.eye.current.z, -20);
    EXPECT_NEAR(low.lookAt.current.z - low.eye.current.z, -low.distance * std::sin(10 * DEG), 1e-2f);
}

TEST_F(GmCamPlaceTest, FirstPlacementFacesTheFacingAndSetsThePersistentYaw) {
    GmCamState state = Bare();
    state.pitch = state.pitchTarget = 0;
    EXPECT_EQ(GmCamPlace(&state, 0.1f, 6, {100, 200, -100}, {0, 1}, 1.2f), 1u);
    EXPECT_FLOAT_EQ(state.yaw, PI / 2);
    EXPECT_FLOAT_EQ(state.persistentAngle, PI / 2);
    // The eye is behind the look-at point, the mirrored eye in front.
    EXPECT_NEAR(state.eye.current.y, 200 - 400, 1e-3f);
    EXPECT_NEAR(state.mirroredEye.current.y, 200 + 400, 1e-3f);
    EXPECT_NEAR(state.fov, 1.3089969f + (1.2f - 1.3089969f), 1e-5f);
    for (const float timer : state.timers)
        EXPECT_GT(timer, 0);
}

TEST_F(GmCamPlaceTest, NonFiniteLookAtOrFacingPlacesNothing) {
    GmCamState state = Bare();
    EXPECT_EQ(GmCamPlace(&state, 0.1f, 6, {NAN, 0, -100}, {1, 0}, 1), 0u);
    EXPECT_EQ(GmCamPlace(&state, 0.1f, 6, {0, 0, -100}, {NAN, 1}, 1), 0u);
    EXPECT_EQ(state.refused, 1u);
    EXPECT_EQ(state.yaw, GM_CAM_UNSET);
    EXPECT_EQ(state.eye.current.x, GM_CAM_UNSET);
    // With the yaw set, the facing is not needed.
    EXPECT_EQ(GmCamPlace(&state, 0.1f, 6, {0, 0, -100}, {1, 0}, 1), 1u);
    EXPECT_EQ(GmCamPlace(&state, 0.1f, 6, {0, 0, -100}, {NAN, NAN}, 1), 1u);
    EXPECT_TRUE(std::isfinite(state.eye.current.x));
}

TEST_F(GmCamPlaceTest, SightPullsTheEyeInOnlyBeyondFiftyFiveUnits) {
    FakeMapGet().sightBlocked = 1;
    FakeMapGet().sightFraction = 0.25f;
    const struct {
        float distance, expected;
    } cases[] = {{400, 100}, {50, 50}};
    for (const auto& c : cases) {
        GmCamState state;
        state.flags = GM_CAM_FLAG_NO_TERRAIN;
        state.pitch = state.pitchTarget = 0;
        state.distance = state.distanceTarget = c.distance;
        GmCamPlace(&state, 0.1f, 6, {0, 0, -100}, {1, 0}, 1);
        EXPECT_NEAR(-state.eye.current.x, c.expected, 1e-3f) << c.distance;
    }
    // A fraction beyond the segment is held to it.
    FakeMapGet().sightFraction = 7;
    GmCamState state;
    state.flags = GM_CAM_FLAG_NO_TERRAIN;
    state.pitch = state.pitchTarget = 0;
    GmCamPlace(&state, 0.1f, 6, {0, 0, -100}, {1, 0}, 1);
    EXPECT_NEAR(state.eye.current.x, -400, 1e-3f);
}

TEST_F(GmCamPlaceTest, FlagAboveGroundKeepsTheEyeAHundredUnitsUp) {
    FakeMapGet().altitude = -50;
    GmCamState state = Bare();
    state.flags = GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_ABOVE_GROUND;
    state.pitch = state.pitchTarget = 0;
    GmCamPlace(&state, 0.1f, 6, {0, 0, -100}, {1, 0}, 1);
    EXPECT_FLOAT_EQ(state.eye.current.z, -150);
    EXPECT_FLOAT_EQ(state.mirroredEye.current.z, -150);
}

TEST_F(GmCamPlaceTest, RotationAndZoom) {
    PlainController controller;
    GmCamState state;
    state.yaw = state.yawTarget = 0;
    state.flags = GM_CAM_FLAG_PERSISTENT;
    GmCamSetRotationSpeed(2);
    controller.Rotate(&state, GM_CAM_BUTTON_ROTATE, {100, -50});
    EXPECT_NEAR(state.yaw, -100 * 0.0013962634f * 2, 1e-6f);
    EXPECT_FLOAT_EQ(state.persistentAngle, state.yaw);
    EXPECT_NEAR(state.pitch, 0.224f + 50 * 0.0013962634f * 2, 1e-6f);
    controller.Rotate(&state, GM_CAM_BUTTON_ROTATE, {0, -1000});
    EXPECT_FLOAT_EQ(state.pitch, 0.9424779f);
    GmCamSetRotationSpeed(0);
    EXPECT_FLOAT_EQ(GmCamRotationSpeed(), 0.001f);

    // The wheel: one notch, half a notch, and nothing beyond the limit.
    const struct {
        float notches, expected;
    } wheel[] = {{1, 306.25f}, {0.5f, 259.375f}, {-10, 900}, {20, 25}, {1, 25}};
    for (const auto& w : wheel) {
        controller.Zoom(&state, w.notches);
        EXPECT_FLOAT_EQ(state.distance, w.expected) << w.notches;
        EXPECT_FLOAT_EQ(state.persistentDistance, w.expected);
        EXPECT_EQ(state.timers[GM_CAM_TIMER_SINCE_ZOOM], 0);
    }
    // A drag outward is slowed near the player, at least to a fifth.
    controller.Rotate(&state, GM_CAM_BUTTON_ZOOM, {0, 0.1f});
    EXPECT_FLOAT_EQ(state.distance, 25);  // zoom by -dy: inward at the minimum
    state.distanceTarget = state.distance = 100;
    controller.Rotate(&state, GM_CAM_BUTTON_ZOOM, {0, 0.1f});
    EXPECT_NEAR(state.distance, 100 - 75 * 0.2f, 1e-3f);
    controller.Rotate(&state, GM_CAM_BUTTON_ZOOM, {0, -0.1f});
    EXPECT_NEAR(state.distance, 160, 1e-3f);
    GmCamSetRotationSpeed(1);
}

TEST_F(GmCamPlaceTest, UnwrapAndFaceKeepTheYawNearItsTarget) {
    GmCamState state;
    state.yaw = 3;
    GmCamFaceDirection(&state, {-1, -0.2f});
    EXPECT_NEAR(state.yawTarget, std::atan2(-0.2f, -1.0f), 1e-6f);
    EXPECT_NEAR(state.yaw, 3 - 2 * PI, 1e-6f);
    GmCamRotateYaw(&state, 0.5f, false);
    EXPECT_NEAR(state.yawTarget, std::atan2(-0.2f, -1.0f) + 0.5f, 1e-6f);
    GmCamChangeDistance(&state, 10000, true);
    EXPECT_FLOAT_EQ(state.distance, 900);
}

// ---- The terrain line.
float TerrainPitch(float pitch, float distance = 400) {
    GmCamState state;
    return GmCamTerrainPitch(&state, {1, 0}, pitch, distance, {0, 0, -100});
}

TEST_F(GmCamPlaceTest, TerrainLineClearsASlopeWithFortyUnitsAtTheEye) {
    // Ground rising toward the eye (-x) at slope s: the line must climb s
    // plus the margin's 40 / distance.
    FakeMapGet().terrainLineStep = 8;
    FakeMapGet().heightField = [](float x, float, u32, Vec3*) { return -100 + 0.3f * x; };
    const float pitch = TerrainPitch(0);
    EXPECT_NEAR(std::tan(pitch), 0.3f + 40.0f / 400, 1e-4f);
    // A camera already above the slope keeps its pitch.
    EXPECT_FLOAT_EQ(TerrainPitch(0.6f), 0.6f);
}

TEST_F(GmCamPlaceTest, TerrainLineIgnoresGroundNearerThanTwentyFiveUnits) {
    const struct {
        float bumpH;
        float expectedTan;  // 0: the pitch stays
    } cases[] = {{10, 0}, {24.9f, 0}, {30, (100 + 40 * 30 / 400.0f) / 30}, {200, (100 + 40 * 200 / 400.0f) / 200}};
    for (const auto& c : cases) {
        FakeMapGet().terrainLine = {{0, 0, 0}, {-c.bumpH, 0, -200}, {-300, 0, 0}, {-400, 0, 0}};
        const float pitch = TerrainPitch(0);
        if (c.expectedTan == 0)
            EXPECT_FLOAT_EQ(pitch, 0) << c.bumpH;
        else
            EXPECT_NEAR(std::tan(pitch), c.expectedTan, 1e-4f) << c.bumpH;
    }
}

TEST_F(GmCamPlaceTest, TerrainLineClearsAnAnalyticHill) {
    // A round hill behind the player: the line passes over every sample from
    // 25 units out to the eye with the growing margin, and touches one.
    constexpr float D = 400;
    auto ground = [](float x) { return -100 - 150 * std::exp(-(x + 200) * (x + 200) / (2 * 40 * 40)); };
    FakeMapGet().terrainLineStep = 4;
    FakeMapGet().heightField = [&](float x, float, u32, Vec3*) { return ground(x); };
    const float pitch = TerrainPitch(0.1f, D);
    const float k = -std::tan(pitch);
    float closest = HUGE_VALF;
    for (float h = 28; h * std::sqrt(1 + k * k) < D; h += 4) {
        const float clearance = (ground(-h) - -100 - 40 * h / D) - k * h;
        EXPECT_GE(clearance, -1e-2f) << h;
        closest = std::min(closest, clearance);
    }
    EXPECT_NEAR(closest, 0, 0.05f);
    EXPECT_GT(pitch, 0.1f);
}

TEST_F(GmCamPlaceTest, BadTerrainProfilesKeepThePitch) {
    const std::vector<std::vector<Vec3>> profiles = {
        {{0, 0, 0}},                                                // one point
        {{0, 0, 0}, {-300, 0, 0}, {-100, 0, -2000}},                 // h decreasing where the line ends
    };
    SvcLogCapture log;
    FakeMapGet().missionId = 41;
    for (int frame = 0; frame < 3; ++frame) {
        for (const auto& profile : profiles) {
            FakeMapGet().terrainLine = profile;
            EXPECT_FLOAT_EQ(TerrainPitch(0.2f), 0.2f) << profile.size();
        }
    }
    EXPECT_EQ(log.Count(u"terrain profile of map 41", 2), 1u);  // one line a map
    FakeMapGet().terrainLine.clear();
    FakeMapGet().terrainLineFails = true;
    EXPECT_FLOAT_EQ(TerrainPitch(0.2f), 0.2f);
    GmCamState state;
    EXPECT_FLOAT_EQ(GmCamTerrainPitch(&state, {0, 0}, 0.3f, 400, {0, 0, -100}), 0.3f);
    state.flags = GM_CAM_FLAG_NO_TERRAIN;
    EXPECT_FLOAT_EQ(GmCamTerrainPitch(&state, {1, 0}, 0.3f, 400, {0, 0, -100}), 0.3f);
}

// ---- The ground sweep against a brute force in double.
struct Grid {
    u32 columns, rows;
    std::vector<float> heights;
    double Z(u32 c, u32 r) const { return heights[(std::size_t)r * columns + c]; }
};

void UseGrid(const Grid& grid) {
    FakeMap& fake = FakeMapGet();
    fake.heights = grid.heights;
    fake.heightColumns = grid.columns;
    fake.heightRows = grid.rows;
    fake.rect = {0, 0, 96.0f * (grid.columns - 1), 96.0f * (grid.rows - 1)};
}

// The sphere's centre z when it first touches the triangle coming down from
// above, by minimising over the triangle z(P) - sqrt(r^2 - |P - E|^2): the
// tangent point on the face, else the least along each edge (convex there).
double Contact(double ex, double ey, double r, const double a[3], const double b[3], const double c[3]) {
    double best = HUGE_VAL;
    auto f = [&](double x, double y, double z) {
        const double d2 = (x - ex) * (x - ex) + (y - ey) * (y - ey);
        return d2 > r * r ? HUGE_VAL : z - std::sqrt(r * r - d2);
    };
    // Face: the plane z = alpha x + beta y + gamma.
    const double m[2][2] = {{b[0] - a[0], b[1] - a[1]}, {c[0] - a[0], c[1] - a[1]}};
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double dz1 = b[2] - a[2], dz2 = c[2] - a[2];
    const double alpha = (dz1 * m[1][1] - dz2 * m[0][1]) / det, beta = (m[0][0] * dz2 - m[1][0] * dz1) / det;
    const double g = alpha * alpha + beta * beta;
    const double px = ex - alpha * r / std::sqrt(1 + g), py = ey - beta * r / std::sqrt(1 + g);
    const double u = ((px - a[0]) * m[1][1] - (py - a[1]) * m[1][0]) / det;
    const double w = (m[0][0] * (py - a[1]) - m[0][1] * (px - a[0])) / det;
    if (u >= 0 && w >= 0 && u + w <= 1)
        best = f(px, py, a[2] + alpha * (px - a[0]) + beta * (py - a[1]));
    const double* corners[] = {a, b, c, a};
    for (int e = 0; e < 3; ++e) {
        const double* p = corners[e];
        const double* q = corners[e + 1];
        const double dx = q[0] - p[0], dy = q[1] - p[1];
        // The part of the edge within r of the eye, horizontally.
        const double qa = dx * dx + dy * dy, qb = 2 * (dx * (p[0] - ex) + dy * (p[1] - ey));
        const double qc = (p[0] - ex) * (p[0] - ex) + (p[1] - ey) * (p[1] - ey) - r * r;
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0)
            continue;
        double lo = std::max(0.0, (-qb - std::sqrt(disc)) / (2 * qa));
        double hi = std::min(1.0, (-qb + std::sqrt(disc)) / (2 * qa));
        if (lo > hi)
            continue;
        auto at = [&](double s) { return f(p[0] + dx * s, p[1] + dy * s, p[2] + (q[2] - p[2]) * s); };
        for (int i = 0; i < 200; ++i) {
            const double s1 = lo + (hi - lo) / 3, s2 = hi - (hi - lo) / 3;
            if (at(s1) < at(s2))
                hi = s2;
            else
                lo = s1;
        }
        best = std::min(best, at((lo + hi) / 2));
    }
    return best;
}

double BruteSweep(const Grid& grid, const Vec3& eye, double r) {
    const double y1 = 96.0 * (grid.rows - 1);
    double best = eye.z;
    for (u32 row = 0; row + 1 < grid.rows; ++row) {
        for (u32 col = 0; col + 1 < grid.columns; ++col) {
            const double l = 96.0 * col, t = y1 - 96.0 * row;
            const double lt[3] = {l, t, grid.Z(col, row)}, rt[3] = {l + 96, t, grid.Z(col + 1, row)};
            const double lb[3] = {l, t - 96, grid.Z(col, row + 1)}, rb[3] = {l + 96, t - 96, grid.Z(col + 1, row + 1)};
            best = std::min({best, Contact(eye.x, eye.y, r, lt, rt, lb), Contact(eye.x, eye.y, r, lb, rt, rb)});
        }
    }
    return best;
}

TEST_F(GmCamPlaceTest, GroundSweepMatchesABruteForceOverEveryTriangle) {
    std::mt19937 random(65);
    u32 lifted = 0, eyes = 0;
    for (u32 g = 0; g < 10; ++g) {
        std::uniform_int_distribution<u32> size(2, 7);
        Grid grid{size(random), size(random), {}};
        std::uniform_real_distribution<float> height(-400, 0), steep(-40, 40);
        const float base = height(random);
        for (u32 i = 0; i < grid.columns * grid.rows; ++i)
            grid.heights.push_back(g % 2 ? base + steep(random) : height(random));
        UseGrid(grid);
        const MapRect rect = FakeMapGet().rect;
        std::uniform_real_distribution<float> x(rect.x0, rect.x1), y(rect.y0, rect.y1), z(-500, 50);
        for (u32 i = 0; i < 100; ++i, ++eyes) {
            const Vec3 eye = {x(random), y(random), z(random)};
            const Vec3 swept = GmCamGroundSweep(eye, 50);
            const double expected = BruteSweep(grid, eye, 50);
            ASSERT_NEAR(swept.z, expected, 1e-3) << "grid " << g << " eye " << eye.x << "," << eye.y << "," << eye.z;
            EXPECT_EQ(swept.x, eye.x);
            EXPECT_EQ(swept.y, eye.y);
            lifted += swept.z < eye.z;
        }
    }
    EXPECT_EQ(eyes, 1000u);
    EXPECT_GT(lifted, 300u);  // the table meets the ground, not only the air
}

TEST_F(GmCamPlaceTest, GroundSweepLeavesEyesOffTheMapAlone) {
    UseGrid({3, 3, std::vector<float>(9, 0)});  // rect 0..192 both ways
    const Vec3 cases[] = {{-1, 50, 10}, {192, 50, 10}, {50, 192, 10}, {50, -0.5f, 10}};
    for (const Vec3& eye : cases) {
        const Vec3 swept = GmCamGroundSweep(eye, 50);
        EXPECT_EQ(swept.z, eye.z) << eye.x << "," << eye.y;
    }
    // Inside, a flat ground lifts an eye in it to 50 units above.
    EXPECT_FLOAT_EQ(GmCamGroundSweep({96, 96, 10}, 50).z, -50);
    // A grid of one vertex row has no cells.
    UseGrid({3, 1, std::vector<float>(3, 0)});
    FakeMapGet().rect = {0, 0, 192, 96};
    EXPECT_EQ(GmCamGroundSweep({96, 48, 10}, 50).z, 10);
}

}  // namespace
