// The clock sweep: its elapsed time and fraction, and the outline of the part
// of the turn it covers.
#include <gtest/gtest.h>

#include "Fakes/FakeGrScene.h"
#include "Ov/Ui/Game/AgentText/GmAgentText.h"

namespace {

TEST(GmClock, TheSweepCoversTheElapsedPartOfTheTurn) {
    GmClock clock;
    clock.Start(0.5f, 2);
    EXPECT_FLOAT_EQ(clock.Fraction(), 0.25f);
    EXPECT_TRUE(clock.Update(0.5f));
    EXPECT_FLOAT_EQ(clock.Fraction(), 0.5f);
    // It stops at its total and says so.
    EXPECT_FALSE(clock.Update(5));
    EXPECT_FLOAT_EQ(clock.Elapsed(), 2);
    EXPECT_FLOAT_EQ(clock.Fraction(), 1);
    clock.Start(0, 0);
    EXPECT_FALSE(clock.Update(0)) << "a clock without a total has run out";
}

TEST(GmClock, TheOutlineRunsClockwiseFromTwelveAlongTheEdge) {
    const FrameRect rect = {0, 0, 64, 64};
    FramePoint points[GM_CLOCK_MAX_POINTS];
    EXPECT_EQ(GmClockSweepOutline(0, rect, points), 0u);
    // A quarter: twelve, the top right corner, three o'clock.
    ASSERT_EQ(GmClockSweepOutline(0.25f, rect, points), 3u);
    EXPECT_NEAR(points[0].x, 32, 1e-3);
    EXPECT_NEAR(points[0].y, 64, 1e-3);
    EXPECT_NEAR(points[1].x, 64, 1e-3);
    EXPECT_NEAR(points[1].y, 64, 1e-3);
    EXPECT_NEAR(points[2].x, 64, 1e-3);
    EXPECT_NEAR(points[2].y, 32, 1e-3);
    // A half ends at six o'clock past the bottom right corner.
    ASSERT_EQ(GmClockSweepOutline(0.5f, rect, points), 4u);
    EXPECT_NEAR(points[3].x, 32, 1e-3);
    EXPECT_NEAR(points[3].y, 0, 1e-3);
    // The whole turn passes all four corners back to twelve.
    ASSERT_EQ(GmClockSweepOutline(1, rect, points), 6u);
    EXPECT_NEAR(points[5].x, 32, 1e-3);
    EXPECT_NEAR(points[5].y, 64, 1e-3);
}

TEST(GmClock, ClocksShareOneTranslucentBlackMaterial) {
    FakeGrSceneReset();
    const FrameRect rect = {0, 0, 10, 10};
    HGrModel a = nullptr, b = nullptr;
    {
        GmClock first, second;
        first.Start(1, 4);
        second.Start(3, 4);
        a = first.CreateModel(rect);
        b = second.CreateModel(rect);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(FakeGrMaterialOf(FakeGrModelOf(a)->material), FakeGrMaterialOf(FakeGrModelOf(b)->material));
        EXPECT_EQ(FakeGrModelOf(a)->layer, 6u);
        // A quarter is two triangles (center, twelve, corner, three), three quarters four.
        EXPECT_EQ(FakeGrGeosetOf(FakeGrModelOf(a)->geoset)->indices.size(), 6u);
        EXPECT_EQ(FakeGrGeosetOf(FakeGrModelOf(b)->geoset)->indices.size(), 12u);
    }
    EXPECT_EQ(FakeGrScene().materialsCreated, 1u);
    HandleClose(a);
    HandleClose(b);
}

}  // namespace
