// Ground-grid culling: cameras looking straight down, rows outside the
// footprint, a corner-touching row, and random cameras checked against the
// exact footprint (the convex hull of the frustum's five points on the ground,
// clipped against every cell).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "GrTestDevice.h"

namespace {

struct P2 {
    double x, y;
};

double Cross(const P2& o, const P2& a, const P2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise hull (monotone chain).
std::vector<P2> Hull(std::vector<P2> p) {
    std::sort(p.begin(), p.end(), [](const P2& a, const P2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<P2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

// Area of the polygon inside the axis-aligned box (Sutherland-Hodgman).
double ClippedArea(std::vector<P2> poly, double x0, double y0, double x1, double y1) {
    const auto clip = [&](auto inside, auto cut) {
        std::vector<P2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const P2& a = poly[i];
            const P2& b = poly[(i + 1) % poly.size()];
            if (inside(a))
                out.push_back(a);
            if (inside(a) != inside(b))
                out.push_back(cut(a, b));
        }
        poly = out;
    };
    const auto atX = [](double x) {
        return [x](const P2& a, const P2& b) { return P2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto atY = [](double y) {
        return [y](const P2& a, const P2& b) { return P2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([&](const P2& p) { return p.x >= x0; }, atX(x0));
    clip([&](const P2& p) { return p.x <= x1; }, atX(x1));
    clip([&](const P2& p) { return p.y >= y0; }, atY(y0));
    clip([&](const P2& p) { return p.y <= y1; }, atY(y1));
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i)
        area += Cross({0, 0}, poly[i], poly[(i + 1) % poly.size()]);
    return area / 2;
}

class GrCull : public ::testing::Test {
protected:
    void SetUp() override { GrTestResetTransforms(); }
    // A camera at eye looking at target, a centred frustum of half width
    // and height halfSize at depth.
    static void Camera(const Vec3& eye, const Vec3& target, const Vec3& up, float halfSize, float depth) {
        GrTransIdentity(kView);
        GrTransLookAt(kView, &eye, &target, &up);
        const float rect[4] = {-halfSize, -halfSize, halfSize, halfSize};
        GrTransIdentity(kProj);
        GrTransFrustum(kProj, rect, depth);
    }
    std::vector<GrCullSpan> Rows(const Vec2& step, int rowMin, int rowMax, int bounds[4] = nullptr) {
        std::vector<GrCullSpan> rows(rowMax - rowMin, GrCullSpan{-7, -7});
        const int range[2] = {rowMin, rowMax};
        GrCullGrid(&step, range, rows.data(), bounds);
        return rows;
    }

    GrTestDevice device;
};

// Straight down from 1000 over (0, 0): the far rectangle lies 500 below the
// eye, from -250 to 250 on both axes. Its edges along x add no line; the
// rows alone bound y.
TEST_F(GrCull, StraightDownCoversTheFarRectangleAndNothingBeyondItsRows) {
    Camera({0, 0, 1000}, {0, 0, 0}, {0, 1, 0}, 250, 500);
    const Vec2 step = {100, 100};
    int bounds[4];
    const std::vector<GrCullSpan> rows = Rows(step, -10, 10, bounds);
    const int expectedBounds[4] = {-3, -3, 3, 3};
    EXPECT_TRUE(std::equal(bounds, bounds + 4, expectedBounds));
    for (int row = -10; row < 10; ++row) {
        SCOPED_TRACE(row);
        const GrCullSpan span = rows[row + 10];
        if (row < -3 || row >= 3) {
            EXPECT_EQ(span.x0, 0);
            EXPECT_EQ(span.x1, 0);
        } else {
            EXPECT_EQ(span.x0, -3);
            EXPECT_EQ(span.x1, 3);
        }
    }
}

TEST_F(GrCull, RowsFarOutsideTheFootprintAreEmptyOnBothSides) {
    Camera({5000, 5000, 300}, {5600, 5800, 0}, {0, 0, 1}, 600, 2000);
    int bounds[4];
    const std::vector<GrCullSpan> rows = Rows({192, 192}, -400, 400, bounds);
    for (int row = -400; row < 400; ++row)
        if (row < bounds[1] || row >= bounds[3]) {
            EXPECT_EQ(rows[row + 400].x0, 0) << row;
            EXPECT_EQ(rows[row + 400].x1, 0) << row;
        }
    EXPECT_LT(bounds[1], bounds[3]);
    const std::vector<GrCullSpan> before = Rows({192, 192}, -400, -300);
    for (const GrCullSpan& span : before)
        EXPECT_TRUE(span.x0 == 0 && span.x1 == 0);
    // Only the bounds: rows may then be null.
    const int empty[2] = {3, 3};
    int only[4];
    const Vec2 step = {192, 192};
    GrCullGrid(&step, empty, nullptr, only);
    EXPECT_TRUE(std::equal(only, only + 4, bounds));
}

// Straight down and turned by 45 degrees the far rectangle is a diamond; its
// lowest corner pokes just into a row, which still gets a cell.
TEST_F(GrCull, ARowTouchedOnlyByACornerGetsACell) {
    const float h = std::sqrt(0.5f);
    Camera({0, 0, 1000}, {0, 0, 0}, {h, h, 0}, 100, 500);
    const Vec2 step = {10, 10};
    int bounds[4];
    const int rowMin = -20;
    const std::vector<GrCullSpan> rows = Rows(step, rowMin, 20, bounds);
    // The diamond's lowest corner lies at y = -100 sqrt 2 = -141.4.
    ASSERT_EQ(bounds[1], -15);
    const GrCullSpan corner = rows[-15 - rowMin];
    EXPECT_GE(corner.x1 - corner.x0, 1);
    EXPECT_LE(corner.x0, 0);
    EXPECT_GE(corner.x1, 0);
    EXPECT_TRUE(rows[-16 - rowMin].x0 == 0 && rows[-16 - rowMin].x1 == 0);
}

// Every cell whose square shares area with the footprint lies in its row's span.
TEST_F(GrCull, RandomCamerasCoverEveryCellTheFootprintMeets) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> around(-2000, 2000), height(5, 800), size(0.2f, 1.5f), far(200, 3000),
        stepSize(60, 300), unit(-1, 1);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const Vec3 eye = {around(rng), around(rng), height(rng)};
        // Down at the ground mostly, now and then level or up.
        const Vec3 target = {eye.x + around(rng), eye.y + around(rng), eye.z * unit(rng) * 2 - eye.z};
        const float depth = far(rng);
        Camera(eye, target, {0, 0, 1}, size(rng) * depth, depth);
        const Vec2 step = {stepSize(rng), stepSize(rng)};
        int bounds[4];
        const int rowMin = (int)std::floor((eye.y - 4000) / step.y);
        const int rowMax = (int)std::ceil((eye.y + 4000) / step.y);
        const std::vector<GrCullSpan> rows = Rows(step, rowMin, rowMax, bounds);

        const GrPlane* planes;
        const Vec3* points;
        GrTransViewStateGetPlanes(GrTransGetViewState(), &planes, &points);
        std::vector<P2> ground;
        for (int i = 0; i < 5; ++i)
            ground.push_back({points[i].x, points[i].y});
        const std::vector<P2> hull = Hull(ground);
        for (int row = rowMin; row < rowMax; ++row) {
            const GrCullSpan span = rows[row - rowMin];
            if (row < bounds[1] || row >= bounds[3]) {
                ASSERT_TRUE(span.x0 == 0 && span.x1 == 0) << "row " << row;
                continue;
            }
            for (int col = bounds[0] - 1; col <= bounds[2]; ++col) {
                const double area = ClippedArea(hull, col * (double)step.x, row * (double)step.y,
                                                (col + 1) * (double)step.x, (row + 1) * (double)step.y);
                if (area > 1e-4 * step.x * step.y) {
                    ASSERT_TRUE(span.x0 <= col && col < span.x1)
                        << "row " << row << " cell " << col << " span " << span.x0 << ".." << span.x1;
                }
            }
        }
    }
}

using GrCullDeathTest = GrCull;

TEST_F(GrCullDeathTest, MisuseStops) {
    Camera({0, 0, 1000}, {0, 0, 0}, {0, 1, 0}, 250, 500);
    const int range[2] = {0, 4}, empty[2] = {2, 2};
    GrCullSpan rows[4];
    int bounds[4];
    const Vec2 zeroX = {0, 1}, zeroY = {1, -1}, step = {1, 1};
    EXPECT_DEATH(GrCullGrid(&zeroX, range, rows, bounds), "gridStep.x > 0");
    EXPECT_DEATH(GrCullGrid(&zeroY, range, rows, bounds), "gridStep.y > 0");
    EXPECT_DEATH(GrCullGrid(&step, range, nullptr, bounds), "horzLineData \\|\\| \\(horzLineRange.min");
    EXPECT_DEATH(GrCullGrid(&step, empty, nullptr, nullptr), "horzLineData \\|\\| overallBounds");
    device.Close();
    EXPECT_DEATH(GrCullGrid(&step, range, rows, bounds), "IGrDeviceGetCount\\(\\)");
}

}  // namespace
