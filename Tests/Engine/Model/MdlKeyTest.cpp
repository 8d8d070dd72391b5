/*
 * Checks keyframe arithmetic against small hand-worked inputs: finding the pair of keys around a
 * time, blending quaternions, colours and vectors between two keys, and turning a quaternion and a
 * position into matrix rows. The interval, index and vector sampling tests share the four key
 * times in TIMES. Outputs that a call might leave alone start from marker values, so the checks
 * can tell a written result from an untouched one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Model/Private/MdlKey.h"

namespace mdlkey {

const u32 TIMES[] = {1000, 2000, 4000, 8000};

TEST(MdlKey, IntervalsClampAtBothEndsAndSplitInside) {
    struct Case {
        i32 t;
        u32 lo;
        float fraction;
    } cases[] = {
        {-5, 0, 0}, {1000, 0, 0}, {1500, 0, 0.5f}, {2000, 1, 0}, {3000, 1, 0.5f},
        {7000, 2, 0.75f}, {8000, 2, 1}, {0x7FFFFFFF, 2, 1},
    };
    for (const Case& c : cases) {
        u32 lo = 99;
        float fraction = -1;
        MdlKeyInterval(4, TIMES, c.t, &lo, &fraction);
        EXPECT_EQ(lo, c.lo) << c.t;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.t;
    }
    // Times above the signed range still order after every clock value.
    const u32 high[] = {0, 0x80000000u};
    u32 lo;
    float fraction;
    // 0x40000000 is half of 0x80000000, hence 0.5. Read as signed, the second key would be
    // negative and sort before the first.
    MdlKeyInterval(2, high, 0x40000000, &lo, &fraction);
    EXPECT_EQ(lo, 0u);
    EXPECT_NEAR(fraction, 0.5f, 1e-6f);
}

TEST(MdlKey, IndexIsTheLastKeyNotAfterTheTime) {
    // Unlike the interval, which stops at 2 so that lo + 1 is still a key, the index goes on to
    // the last key, 3, at 8000.
    const std::pair<i32, u32> cases[] = {{0, 0}, {999, 0}, {1000, 0}, {1999, 0}, {2000, 1}, {7999, 2}, {8000, 3}, {90000, 3}};
    for (const auto& [t, index] : cases)
        EXPECT_EQ(MdlKeyIndex(4, TIMES, t), index) << t;
}

TEST(MdlKey, NlerpTakesTheShortWayAndNormalises) {
    const float h = std::sqrt(0.5f);
    const float identity[4] = {0, 0, 0, 1};
    const float quarterZ[4] = {0, 0, h, h};
    const float negQuarterZ[4] = {0, 0, -h, -h};  // the same rotation
    float a[4], b[4];
    MdlQuatNlerp(identity, quarterZ, 0.5f, a);
    MdlQuatNlerp(identity, negQuarterZ, 0.5f, b);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6f);
    // Both branches of the normalisation land near unit length.
    const float opposite[4] = {1, 0, 0, 0};
    // The two inputs are perpendicular, so the blend's squared length before normalising is (1 -
    // f)² + f²: 1 at 0, 0.82 at 0.1 and 0.9, and 0.5 at 0.5.
    for (float f : {0.0f, 0.1f, 0.5f, 0.9f}) {
        MdlQuatNlerp(identity, opposite, f, a);
        EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3], 1.0f, 2e-3f) << f;
    }
}

TEST(MdlKey, QuaternionRowsRotateAndCarryTheTranslation) {
    const float h = std::sqrt(0.5f);
    const float quarterZ[4] = {0, 0, h, h};
    const float p[3] = {5, 6, 7};
    float rows[3][4];
    MdlQuatRows(quarterZ, p, rows);
    const float want[3][4] = {{0, 1, 0, 5}, {-1, 0, 0, 6}, {0, 0, 1, 7}};
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c)
            EXPECT_NEAR(rows[r][c], want[r][c], 1e-6f) << r << "," << c;
}

TEST(MdlKey, ColoursBlendAndScaleTheirAlpha) {
    const u8 keys[] = {0, 100, 200, 255, 100, 0, 200, 55};
    u8 out[4];
    MdlKeyColor(keys, 0, 0.5f, 0.5f, out);
    EXPECT_EQ(out[0], 50);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(out[2], 200);
    EXPECT_EQ(out[3], 77);  // 155 halved, truncated
    float value[3] = {9, 9, 9};
    EXPECT_FALSE(MdlTrackSample3(0, nullptr, nullptr, 0, value));
    EXPECT_EQ(value[0], 9);
    const float positions[] = {0, 0, 0, 10, 20, 30, 10, 20, 30, 0, 0, 0};
    EXPECT_TRUE(MdlTrackSample3(4, TIMES, positions, 1500, value));
    EXPECT_FLOAT_EQ(value[1], 10);
}

}  // namespace mdlkey
