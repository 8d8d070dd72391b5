/*
 * Checks the math and memory helpers with small inputs whose results can be worked out by hand.
 * Exact results are compared directly, and the fast approximations against double precision with a
 * relative tolerance. Much of the table is edge cases: halves, zero, parallel lines and
 * zero-length vectors. Lines and segments are given as a point and a direction, so a returned
 * parameter counts in lengths of that direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Base/Rtl/Rtl.h"
#include "RtlTestFatal.h"

TEST(RtlMath, Rounding) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where adding 0.5 and taking the
    // floor would give -2.
    struct Case {
        float val;
        i32 ceil, floor, round;
    };
    const Case cases[] = {
        {2.5f, 3, 2, 3}, {-2.5f, -2, -3, -3}, {0.4999f, 1, 0, 0}, {-0.5f, 0, -1, -1},
        {7.0f, 7, 7, 7},  {-7.25f, -7, -8, -7}, {1e6f + 0.5f, 1000001, 1000000, 1000001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathCeilToInt(c.val), c.ceil) << c.val;
        EXPECT_EQ(MathFloorToInt(c.val), c.floor) << c.val;
        EXPECT_EQ(MathRound(c.val), c.round) << c.val;
        EXPECT_EQ(MathCeil(c.val), (float)c.ceil) << c.val;
        EXPECT_EQ(MathFloor(c.val), (float)c.floor) << c.val;
        EXPECT_EQ(MathRoundF(c.val), (float)c.round) << c.val;
    }
    EXPECT_EQ(MathRoundToUnsigned(-0.5f), 0u);
    // The largest float below one half. Adding 0.5 in float precision gives exactly 1, so
    // truncating that sum would return 1 and not 0.
    EXPECT_EQ(MathRoundToUnsigned(0.49999997f), 0u);
    EXPECT_EQ(MathRoundToUnsigned(2.5f), 3u);
    // Above the largest i32, 2147483647, so the conversion can't go through a signed integer.
    EXPECT_EQ(MathRoundToUnsigned(3e9f), 3000000000u);
    EXPECT_EQ(MathCeilToUnsigned(-0.5f), 0u);
    EXPECT_EQ(MathCeilToUnsigned(4.01f), 5u);
    EXPECT_EQ(MathFloorToUnsigned(0.0f), 0u);
    EXPECT_EQ(MathFloorToUnsigned(4.99f), 4u);
}

// Each bound marks where the result would drop below 0: -0.6 rounds to -1, which an unsigned value
// can't hold, while -0.5 is still accepted and gives 0.
TEST(RtlMathDeathTest, UnsignedRoundingBelowItsBound) {
    EXPECT_FATAL(MathRoundToUnsigned(-0.6f), "val >= -0.5f");
    EXPECT_FATAL(MathCeilToUnsigned(-1.0f), "val > -1");
    EXPECT_FATAL(MathFloorToUnsigned(-0.001f), "val >= 0");
}

TEST(RtlMath, BitPositions) {
    struct Case {
        u32 x, high, low;
    };
    // Zero has no set bit, yet the results are 0 and 31, the same as the high bit of 1 and the low
    // bit of 0x80000000. Callers that must tell them apart have to test for zero first.
    const Case cases[] = {
        {0, 0, 31}, {1, 0, 0}, {0x80000000, 31, 31}, {0x00F0, 7, 4}, {0xFFFFFFFF, 31, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHighBitPos(c.x), c.high) << std::hex << c.x;
        EXPECT_EQ(MathLowBitPos(c.x), c.low) << std::hex << c.x;
    }
}

TEST(RtlMath, FastApproximationsWithinTolerance) {
    EXPECT_NEAR(MathFastRecip(1.0f), 1.0f, 0.002f);
    EXPECT_LT(MathFastRecip(-4.0f), 0.0f);
    EXPECT_NEAR(MathFastRecip(-4.0f), -0.25f, 0.001f);
    // Every mantissa interval over a wide range of exponents.
    for (float base = 1e-30f; base < 1e30f; base *= 7.3f) {
        // The 512 steps cover one full doubling from base. The factor 7.3 between bases reaches
        // both even and odd exponents, which matters for a square root.
        for (int step = 0; step < 512; ++step) {
            float x = base * (1.0f + step / 512.0f);
            double recip = 1.0 / x;
            double sqrtX = std::sqrt((double)x);
            // ASSERT stops at the first bad value; a broken approximation would otherwise print
            // thousands of failures.
            ASSERT_LT(std::fabs(MathFastRecip(x) / recip - 1), 0.004) << x;
            ASSERT_LT(std::fabs(MathFastRecipSqrt(x) * sqrtX - 1), 0.004) << x;
            ASSERT_LT(std::fabs(MathFastSqrt(x) / sqrtX - 1), 0.004) << x;
        }
    }
}

TEST(RtlMath, MemCmpDecidesByFirstDifferingByte) {
    u8 a[9], b[9];
    // Lengths 0 to 9 cover whole words as well as leftover bytes, with the difference always in
    // the last byte compared.
    for (std::size_t bytes = 0; bytes <= 9; ++bytes) {
        for (std::size_t i = 0; i < 9; ++i)
            a[i] = b[i] = (u8)(i * 31 + 1);
        EXPECT_EQ(MemCmp(a, b, bytes), 0) << bytes;
        // With no bytes to compare the arrays count as equal, and there is no last byte to change
        // below.
        if (!bytes)
            continue;
        b[bytes - 1] = 0x80;
        a[bytes - 1] = 0x7F;  // bytes compare unsigned
        EXPECT_EQ(MemCmp(a, b, bytes), -1) << bytes;
        EXPECT_EQ(MemCmp(b, a, bytes), 1) << bytes;
    }
    // An earlier difference wins over a later one inside the same word.
    const u8 x[4] = {1, 9, 0, 0}, y[4] = {2, 0, 0, 0};
    // Read as little-endian words, x is 0x0901 and y is 0x0002, so comparing the words as numbers
    // would call x the larger. The first byte decides, 1 against 2.
    EXPECT_EQ(MemCmp(x, y, 4), -1);

    u8 buf[6];
    MemSet(buf, 0xAB, sizeof(buf));
    MemZero(buf + 1, 2);
    u8 copy[6];
    MemCopy(copy, buf, sizeof(buf));
    const u8 expected[6] = {0xAB, 0, 0, 0xAB, 0xAB, 0xAB};
    EXPECT_EQ(std::memcmp(copy, expected, 6), 0);
}

TEST(RtlMath, Normalize) {
    Vec3 v = {3, 0, 4};
    // The length of (3, 0, 4) is 5, which gives 3/5 and 4/5.
    MathNormalizeInPlace(&v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // A zero vector has no direction and must give zeros, not the result of 0/0. The output starts
    // at 1 so that an early return without writing would fail.
    Vec3 zero = {0, 0, 0}, out = {1, 1, 1};
    MathNormalize(&out, zero);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    Vec2 w = {0, -2};
    MathNormalize2dInPlace(&w);
    EXPECT_FLOAT_EQ(w.y, -1.0f);
    Vec2 zero2 = {0, 0}, out2 = {5, 5};
    MathNormalize2d(&out2, zero2);
    EXPECT_EQ(out2.x, 0.0f);
    EXPECT_EQ(out2.y, 0.0f);
}

TEST(RtlMath, PointsAndSegments) {
    const Vec3 a = {0, 0, 0}, b = {10, 0, 0};
    Vec3 out;
    // The projection falls at -0.5 of the segment and is held at its start. The next call gives
    // 1.5 and is held at the end.
    MathClosestPointOnSegment(&out, {-5, 3, 0}, a, b);
    EXPECT_EQ(out.x, 0.0f);
    MathClosestPointOnSegment(&out, {15, 3, 0}, a, b);
    EXPECT_EQ(out.x, 10.0f);
    MathClosestPointOnSegment(&out, {4, 3, 1}, a, b);
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    EXPECT_EQ(out.y, 0.0f);

    float t;
    // The result is the squared distance, 3 * 3, and t is the fraction of the way along the
    // segment, 5/10.
    EXPECT_FLOAT_EQ(MathDistSqPointSegment2dParam({5, 3}, {0, 0}, {10, 0}, &t), 9.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Before the start the distance goes to the end point itself: 3 * 3 + 4 * 4 is 25, with t held
    // at 0.
    EXPECT_FLOAT_EQ(MathDistSqPointSegment2dParam({-3, 4}, {0, 0}, {10, 0}, &t), 25.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_FLOAT_EQ(MathDistSqPointSegment2d({12, 0}, {0, 0}, {10, 0}), 4.0f);
}

TEST(RtlMath, LineAndSegmentIntersections) {
    float t, u;
    EXPECT_FALSE(MathIntersectLines2d({0, 0}, {1, 1}, {0, 1}, {2, 2}, &t, &u));
    // The lines are (2t, 0) and (1, -1 + 4u), which meet at (1, 0) for t = 1/2 and u = 1/4.
    ASSERT_TRUE(MathIntersectLines2d({0, 0}, {2, 0}, {1, -1}, {0, 4}, &t, &u));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.25f);

    struct Case {
        Vec2 a, dirA, b, dirB;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, -2}, true},    // crossing
        {{0, 0}, {1, 0}, {1, 0}, {0, 1}, true},     // touching at the end points
        {{0, 0}, {1, 0}, {1.01f, -1}, {0, 2}, false},
        {{0, 0}, {1, 0}, {0, 1}, {1, 0}, false},    // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},     // collinear, overlapping
        {{0, 0}, {1, 0}, {2, 0}, {1, 0}, false},    // collinear, apart
        {{0, 0}, {1, 0}, {1, 0}, {-1, 0}, true},    // collinear, reversed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathSegmentsIntersect2d(c.a, c.dirA, c.b, c.dirB), c.expected)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        // Swapping the two segments must not change the answer, including for the touching and
        // collinear cases.
        EXPECT_EQ(MathSegmentsIntersect2d(c.b, c.dirB, c.a, c.dirA), c.expected);
    }
}

TEST(RtlMath, CircleIntersections) {
    const MathCircle circle = {0, 0, 2};
    float t1, t2;
    // The line enters at x = -2 and leaves at x = 2. From x = -4 with a direction of length 1 that
    // is t = 2 and t = 6.
    ASSERT_TRUE(MathIntersectLineCircle2d(circle, {-4, 0}, {1, 0}, &t1, &t2));
    EXPECT_FLOAT_EQ(t1, 2.0f);
    EXPECT_FLOAT_EQ(t2, 6.0f);
    EXPECT_FALSE(MathIntersectLineCircle2d(circle, {-4, 3}, {1, 0}, &t1, &t2));
    // A zero direction makes no line, so the result is false although the point lies inside the
    // circle.
    EXPECT_FALSE(MathIntersectLineCircle2d(circle, {0, 0}, {0, 0}, &t1, &t2));

    // The segment never crosses the outline, so this counts the circle as a filled disc.
    EXPECT_TRUE(MathIntersectSegmentCircle2d(circle, {-0.5f, 0}, {1, 0}, &t1, &t2));  // wholly inside
    EXPECT_TRUE(MathIntersectSegmentCircle2d(circle, {-4, 0}, {3, 0}, &t1, &t2));     // enters
    // Ends at x = -3, while the line it lies on would go on to hit the circle.
    EXPECT_FALSE(MathIntersectSegmentCircle2d(circle, {-4, 0}, {1, 0}, &t1, &t2));    // stops short
    EXPECT_FALSE(MathIntersectSegmentCircle2d(circle, {3, 0}, {1, 0}, &t1, &t2));     // past it
}

TEST(RtlMath, PlaneFromPoints) {
    MathPlane plane;
    // The normal is the cross product of the edges from the first point: (1,0,0) x (0,1,0) is
    // (0,0,1). d is minus the normal times a point, here -2.
    MathPlaneFromPoints(&plane, {0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    EXPECT_FLOAT_EQ(plane.nx, 0.0f);
    EXPECT_FLOAT_EQ(plane.ny, 0.0f);
    EXPECT_FLOAT_EQ(plane.nz, 1.0f);
    EXPECT_FLOAT_EQ(plane.d, -2.0f);
    // Here (1,0,0) x (0,0,1) is (0,-1,0), so the order of the points decides which way the plane
    // faces, and d becomes 3.
    MathPlaneFromPoints(&plane, {0, 3, 0}, {1, 3, 0}, {0, 3, 1});
    EXPECT_FLOAT_EQ(plane.ny, -1.0f);
    EXPECT_FLOAT_EQ(plane.d, 3.0f);
}
