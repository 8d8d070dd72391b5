// The reference's routes on small maps whose shortest routes are known by
// hand: a U-shaped corridor, a comb whose bar touches four teeth (more
// corners than one polygon holds), and maps where no route exists.
#include <gtest/gtest.h>

#include <cmath>

#include "DetourRef.h"

namespace {

// An axis-aligned rectangle as a trapezoid.
DetourTrapezoid Rect(float x0, float y0, float x1, float y1) {
    return {y1, y0, x0, x1, x0, x1};
}

std::unique_ptr<DetourRef> Make(const std::vector<DetourTrapezoid>& trapezoids) {
    std::string error;
    auto ref = DetourRef::Build(trapezoids, &error);
    EXPECT_TRUE(ref) << error;
    return ref;
}

TEST(DetourRef, ShortestRoutesAroundInnerCorners) {
    const float leg = std::hypot(5.0f, 90.0f);
    struct Case {
        const char* name;
        std::vector<DetourTrapezoid> map;
        float fromX, fromY, toX, toY;
        std::vector<DetourPoint> corners;  // between the ends
        float length;
        int polygons;
    };
    const Case cases[] = {
        // Legs x 0-10 and 40-50 standing on a bar y -10-0: the bar's top
        // edge takes both legs' corners.
        {"a U-shaped corridor",
         {Rect(0, 0, 10, 100), Rect(0, -10, 50, 0), Rect(40, 0, 50, 100)},
         5, 90, 45, 90, {{10, 0}, {40, 0}}, 2 * leg + 30, 3},
        // Four teeth on one bar: 10 corners on its top edge, cut in pieces.
        {"a comb",
         {Rect(0, -10, 70, 0), Rect(0, 0, 10, 100), Rect(20, 0, 30, 100), Rect(40, 0, 50, 100),
          Rect(60, 0, 70, 100)},
         5, 90, 65, 90, {{10, 0}, {60, 0}}, 2 * leg + 50, 7},
        // Teeth above and below one bar: both of its edges are cut.
        {"a bar between two combs",
         {Rect(0, -10, 70, 0), Rect(0, 0, 10, 100), Rect(20, 0, 30, 100), Rect(40, 0, 50, 100),
          Rect(60, 0, 70, 100), Rect(0, -110, 10, -10), Rect(20, -110, 30, -10), Rect(40, -110, 50, -10),
          Rect(60, -110, 70, -10)},
         5, 90, 65, -100, {{10, 0}, {60, -10}}, 2 * leg + std::hypot(50.0f, 10.0f), 12},
        // Slanted sides: a funnel narrowing to a neck, then a room above.
        {"a straight line through a slanted neck",
         {{50, 0, 40, 60, 0, 100}, Rect(0, 50, 100, 80)},
         50, 10, 50, 70, {}, 60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ref = Make(c.map);
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->PolygonCount(), c.polygons);
        DetourRoute route;
        ASSERT_TRUE(ref->FindPath(c.fromX, c.fromY, c.toX, c.toY, &route));
        ASSERT_EQ(route.points.size(), c.corners.size() + 2);
        EXPECT_EQ(route.points.front().x, c.fromX);
        EXPECT_EQ(route.points.back().y, c.toY);
        for (size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_NEAR(route.points[i + 1].x, c.corners[i].x, 1e-3);
            EXPECT_NEAR(route.points[i + 1].y, c.corners[i].y, 1e-3);
        }
        EXPECT_NEAR(route.length, c.length, 1e-3);
    }
}

TEST(DetourRef, AGridOfTenThousandCellsIsOneOpenSquare) {
    // Cells side by side share whole sides and link as well: the route
    // across is straight.
    std::vector<DetourTrapezoid> grid;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            grid.push_back(Rect(x * 10.0f, y * 10.0f, x * 10.0f + 10, y * 10.0f + 10));
    auto ref = Make(grid);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->PolygonCount(), 10000);
    DetourRoute route;
    ASSERT_TRUE(ref->FindPath(0.5f, 0.25f, 999.5f, 999.75f, &route));
    EXPECT_NEAR(route.length, std::hypot(999.0f, 999.5f), 1e-2);
}

TEST(DetourRef, NoRouteOffTheMapOrBetweenIslands) {
    // Two rooms side by side that touch along no horizontal edge.
    auto ref = Make({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)});
    ASSERT_TRUE(ref);
    DetourRoute route;
    EXPECT_FALSE(ref->FindPath(5, 5, 25, 5, &route));
    EXPECT_FALSE(ref->FindPath(5, 5, 15, 5, &route));
    EXPECT_TRUE(ref->FindPath(1, 1, 9, 9, &route));
    EXPECT_EQ(route.points.size(), 2u);
}

TEST(DetourRef, MapsWithoutAreaOrWithBadNumbersAreRefused) {
    std::string error;
    EXPECT_FALSE(DetourRef::Build({}, &error));
    EXPECT_FALSE(DetourRef::Build({Rect(0, 5, 10, 5)}, &error));
    EXPECT_FALSE(DetourRef::Build({Rect(0, 0, NAN, 10)}, &error));
    EXPECT_FALSE(DetourRef::Build({{0, 10, 0, 1, 0, 1}}, &error));  // top below bottom
}

}  // namespace
