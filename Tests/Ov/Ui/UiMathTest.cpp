// The shared helpers: the damped spring against the exact critically damped
// curve, the lower-bound lookup, the exact-size array operations, deleting a
// list, the fast normalisation and the countdown's seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlProp.h"
#include "Ov/Ui/UiMath.h"
#include "TestContext.h"

namespace {

// x(t) = 1 - (1 + wt) e^-wt and v(t) = w^2 t e^-wt, w = 2 / smoothTime: a
// critically damped spring from rest at 0 toward 1.
double Exact(double smoothTime, double t) {
    // Worked in double and independent of the code under test. With a smoothing time of 1 and t of
    // 1, w is 2 and the value is 1 - 3e^-2, about 0.594, the number the spring test also checks
    // directly.
    const double w = 2.0 / smoothTime;
    return 1.0 - (1.0 + w * t) * std::exp(-w * t);
}
double ExactVelocity(double smoothTime, double t) {
    // The derivative of the curve above: zero at the start, rising to a peak at t = 1/w and dying
    // away after it. For a smoothing time of 1 at t = 1 it is 4e^-2, about 0.541.
    const double w = 2.0 / smoothTime;
    return w * w * t * std::exp(-w * t);
}

TEST(UiMath, SpringFollowsTheCriticallyDampedCurve) {
    struct Case {
        float smoothTime;
        u32 steps;  // of 1/60 s
    } cases[] = {{1, 15}, {1, 30}, {1, 60}, {1, 120}, {0.5f, 30}, {0.5f, 60}, {2, 60}, {0.25f, 240}};
    // Errors add up over the steps, so the bound covers the whole run and not one step. The last
    // case runs 4 s at a smoothing time of 0.25, where wt is 32 and the spring has settled on its
    // target.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.smoothTime << " s, " << c.steps << " steps");
        // The fields are, in order, the smoothing time, the value, the target and the velocity.
        SmoothValue s = {c.smoothTime, 0, 1, 0};
        for (u32 i = 0; i < c.steps; ++i)
            MathSmoothDamp(&s, 1.0f / 60);
        const double t = c.steps / 60.0;
        // Without the cubic term of the decay the value is off by 1.5e-4 at 1 s.
        EXPECT_NEAR(s.value, Exact(c.smoothTime, t), 1e-4);
        EXPECT_NEAR(s.velocity, ExactVelocity(c.smoothTime, t), 1e-4);
        // A step moves only the value and the velocity; the target and the smoothing time are
        // inputs and must come back exactly as they went in.
        EXPECT_EQ(s.target, 1.0f);
        EXPECT_EQ(s.smoothTime, c.smoothTime);
    }
    SmoothValue s = {1, 0, 1, 0};
    for (u32 i = 0; i < 60; ++i)
        MathSmoothDamp(&s, 1.0f / 60);
    EXPECT_NEAR(s.value, 0.594f, 5e-4f);

    // A step far longer than the smoothing time lands near the target and
    // never beyond it.
    SmoothValue big = {0.1f, 0, 1, 0};
    MathSmoothDamp(&big, 10);
    EXPECT_GT(big.value, 0.99f);
    EXPECT_LE(big.value, 1.0f);
}

TEST(UiMath, ZeroStepAndChannelFormsChangeNothingElse) {
    // The value is far from its target and already moving, so a step that did anything at zero
    // time would show in one of the two.
    SmoothValue still = {0.3f, -2.5f, 7, 1.25f};
    MathSmoothDamp(&still, 0);
    EXPECT_EQ(still.value, -2.5f);
    EXPECT_EQ(still.velocity, 1.25f);

    // The two- and three-channel steps are the one-channel step per channel,
    // to the bit.
    const float values[3] = {-3, 0.5f, 40};
    const float targets[3] = {2, 0.5f, -1};
    // Channel 1 starts on its target with a velocity of -4, so it has to leave the target and come
    // back; being at the target is not the same as being at rest.
    const float velocities[3] = {0, -4, 0.125f};
    SmoothValue2 two = {0.7f, {values[0], values[1]}, {targets[0], targets[1]}, {velocities[0], velocities[1]}};
    SmoothValue3 three = {0.7f, {values[0], values[1], values[2]}, {targets[0], targets[1], targets[2]},
                          {velocities[0], velocities[1], velocities[2]}};
    SmoothValue one[3];
    for (u32 i = 0; i < 3; ++i)
        one[i] = {0.7f, values[i], targets[i], velocities[i]};
    for (u32 step = 0; step < 10; ++step) {
        // The step grows from 0.01 to 0.10 s, 0.55 s in all, so the forms are compared at ten
        // different step lengths. Exact equality holds only if each form does the same float
        // operations in the same order.
        const float dt = 0.01f * (float)(step + 1);
        MathSmoothDamp2(&two, dt);
        MathSmoothDamp3(&three, dt);
        for (SmoothValue& s : one)
            MathSmoothDamp(&s, dt);
    }
    for (u32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        if (i < 2) {
            EXPECT_EQ(two.value[i], one[i].value);
            EXPECT_EQ(two.velocity[i], one[i].velocity);
            EXPECT_EQ(two.target[i], targets[i]);
        }
        EXPECT_EQ(three.value[i], one[i].value);
        EXPECT_EQ(three.velocity[i], one[i].velocity);
        EXPECT_EQ(three.target[i], targets[i]);
    }
}

TEST(UiMath, SortedArrayFindIsTheLowerBound) {
    struct Case {
        std::vector<u32> keys;
        u32 key;
        u32 index;
        bool found;
    } cases[] = {
        {{}, 7, 0, false},
        {{1, 3}, 0, 0, false},
        {{1, 3}, 1, 0, true},
        {{1, 3}, 2, 1, false},
        {{1, 3}, 3, 1, true},
        {{1, 3}, 5, 2, false},
        {{2, 2, 2, 5}, 2, 0, true},  // the first of equal keys
        {{2, 2, 2, 5}, 3, 3, false},
        {{0, 0xFFFFFFFF}, 0xFFFFFFFF, 1, true},
        {{4, 8, 15, 16, 23, 42}, 23, 4, true},
        {{4, 8, 15, 16, 23, 42}, 43, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, key " << c.key);
        TArray<u32> a;
        a.SetCountExact((u32)c.keys.size());
        std::copy(c.keys.begin(), c.keys.end(), a.begin());
        // No case expects 99, so an index that is left unwritten fails. The index is set on a miss
        // too: it is where the key would be inserted, and equals the count when every key is
        // smaller, as 2 for key 5 in {1, 3}.
        u32 index = 99;
        const u32* found = SortedArrayFind(a, c.key, &index);
        EXPECT_EQ(index, c.index);
        // The pointer tells a hit from a miss, which the index alone cannot: keys 2 and 3 in {1,
        // 3} both give index 1, but only 3 is found.
        if (c.found)
            EXPECT_EQ(found, &a[c.index]);
        else
            EXPECT_EQ(found, nullptr);
    }
}

TEST(UiMath, ArraySetCapacityMakesBothCountsExact) {
    struct Case {
        u32 count, alloc;        // before
        u32 capacity, newCount;  // asked for
    } cases[] = {
        {0, 0, 8, 3},    // grows from nothing; new elements
        {5, 16, 4, 2},   // shrinks below the old count
        {5, 16, 16, 5},  // nothing changes
        {5, 8, 32, 5},   // moves the kept elements to a larger block
        {6, 8, 10, 9},   // raises the count past the old one
        {3, 4, 0, 0},    // frees the block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.alloc << " -> " << c.newCount << "/" << c.capacity);
        TArray<u32> a;
        a.SetAlloc(c.alloc, c.count);
        // Distinct values starting at 100 show that the kept elements stay in order and are not
        // confused with zeroed memory.
        for (u32 i = 0; i < c.count; ++i)
            a[i] = 100 + i;
        ArraySetCapacity4(&a, c.capacity, c.newCount);
        EXPECT_EQ(a.Alloc(), c.capacity);
        EXPECT_EQ(a.Count(), c.newCount);
        EXPECT_EQ(a.Ptr() == nullptr, c.capacity == 0);
        // Only elements within both the old and the new count have a known value. Going from 5
        // elements to 2 keeps 100 and 101; elements added by a higher count are not checked.
        for (u32 i = 0; i < std::min(c.count, c.newCount); ++i)
            EXPECT_EQ(a[i], 100 + i) << i;
    }
}

// Four u32 make the 16-byte element that ArrayGrow16 works on.
struct Quad {
    u32 words[4];
};

TEST(UiMath, ArrayGrowFollowsThePolicyAndSetsTheCount) {
    struct Case {
        u32 count, alloc;  // before
        u32 need, newCount;
        u32 allocAfter;
    } cases[] = {
        {0, 0, 5, 5, 5},        // a first allocation takes what is needed
        {4, 4, 5, 5, 8},        // then it doubles
        {10, 64, 20, 3, 64},    // enough room: only the count moves
        {64, 64, 65, 65, 128},  // the step of 64
    };
    // The room needed and the new count are separate arguments: with 10 of 64 used, a need of 20
    // and a count of 3, the block stays at 64 and the count drops to 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.alloc << " need " << c.need);
        TGrowArray<Quad> a;
        a.SetAlloc(c.alloc, c.count);
        for (u32 i = 0; i < c.count; ++i)
            a[i] = {{i, i, i, i}};
        ArrayGrow16(&a, c.need, c.newCount);
        EXPECT_EQ(a.Alloc(), c.allocAfter);
        EXPECT_EQ(a.Count(), c.newCount);
        // The last word of each element is read, so a move that copied less than the full 16 bytes
        // would show.
        for (u32 i = 0; i < std::min(c.count, c.newCount); ++i)
            EXPECT_EQ(a[i].words[3], i);
    }
}

// Both calls ask for 3 elements in room for 2. The death checks run in a child process, so the
// arrays here stay empty.
TEST(UiMathDeathTest, ArrayCountsMustFitTheCapacity) {
    TArray<u32> four;
    EXPECT_DEATH(ArraySetCapacity4(&four, 2, 3), "count <= alloc");
    TGrowArray<Quad> sixteen;
    EXPECT_DEATH(ArrayGrow16(&sixteen, 2, 3), "count <= capacity");
}

struct Node {
    explicit Node(u32* deleted) : m_deleted(deleted) {}
    // Counts destructor runs in a counter that the test owns, which must therefore outlive the
    // nodes.
    ~Node() { ++*m_deleted; }
    TLink<Node> m_link;
    u32* m_deleted;
};

TEST(UiMath, DeleteAllEmptiesTheList) {
    u32 deleted = 0;
    LIST_DECLARE(Node, m_link) list;
    // Deleting from an empty list must be harmless; the count of 5 at the end also shows that
    // nothing was counted here.
    list.DeleteAll();
    for (u32 i = 0; i < 5; ++i)
        list.Link(new Node(&deleted));
    list.DeleteAll();
    EXPECT_EQ(deleted, 5u);
    EXPECT_TRUE(list.Empty());
}

TEST(UiMath, Vec3NormalizeIsCloseToUnit) {
    const Vec3 cases[] = {{3, 4, 0}, {-1, -1, -1}, {1e-3f, 0, 2e-3f}, {1e6f, -2e6f, 5}};
    for (const Vec3& v : cases) {
        Vec3 out;
        EXPECT_EQ(MathVec3Normalize(&out, v), &out);
        // The exact length is taken in double; the tolerance of 0.004 leaves room for the
        // approximation in the fast version.
        const double length = std::sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z);
        EXPECT_NEAR(out.x, v.x / length, 0.004);
        EXPECT_NEAR(out.y, v.y / length, 0.004);
        EXPECT_NEAR(out.z, v.z / length, 0.004);
    }
    Vec3 zero = {0, 0, 0};
    // Input and output are the same vector here, and its length is zero. The result must be zeros:
    // a division by the length would give NaN, which fails the comparisons.
    MathVec3Normalize(&zero, zero);  // in place
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST(UiMath, SecondsCounterCrossesWholeSeconds) {
    struct Case {
        float start, dt;
        u32 crossed;
        i32 after;
    } cases[] = {
        {0.5f, 0.4f, 0, 0}, {0.9f, 0.2f, 1, 1}, {-0.5f, 0.4f, 0, -1},
        {0.2f, -0.3f, 1, -1}, {5, 0, 0, 5},     {5, -0.001f, 1, 4},
    };
    // The count is the distance between the floors before and after, in either direction: 0.2 -
    // 0.3 goes from floor 0 to floor -1 and crosses one, while -0.5 + 0.4 stays at floor -1 and
    // crosses none. Truncating toward zero would get both wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.dt);
        SecondsCounter counter = {c.start};
        u32 crossed = 7;
        SecondsCounterAdvance(&counter, c.dt, &crossed);
        EXPECT_EQ(crossed, c.crossed);
        EXPECT_EQ(SecondsCounterGet(counter), c.after);
    }
    SecondsCounter counter;
    SecondsCounterSet(&counter, -12);
    EXPECT_EQ(counter.seconds, -12.0f);
    EXPECT_EQ(SecondsCounterGet(counter), -12);
}

TEST(UiMath, SecondsCounterFormatShowsTheMagnitudeOfTheFloor) {
    TestContext context(0);
    // The floor is taken before the sign is dropped: -75.5 becomes -76, shown as 1 minute 16, and
    // -0.25 becomes -1, shown as 1 second. In the last case 2147483648 is 35791394 * 60 + 8.
    struct Case {
        float seconds;
        const wchar* minutes;
        const wchar* secs;
    } cases[] = {
        {-75.5f, u"01", u"16"},  // floor -76
        {0, u"00", u"00"},
        {-0.25f, u"00", u"01"},
        {3599.9f, u"59", u"59"},
        {6000, u"100", u"00"},
        {-2147483648.0f, u"35791394", u"08"},  // the magnitude has no i32; the minutes are cut to fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const std::u16string shown = SecondsCounterFormat(SecondsCounter{c.seconds});
        std::u16string minutes(c.minutes);
        // At most five characters of the minutes are kept, so 35791394 is expected as 35791.
        minutes.resize(std::min<size_t>(minutes.size(), 5));
        // The comparison is between coded strings, the text id with its two parameters, so no
        // string file has to be loaded or decoded.
        const std::u16string expected =
            TextFormat(1130, TEXT_PARAM_STR1, minutes.c_str(), TEXT_PARAM_STR2, c.secs, TEXT_PARAM_END);
        EXPECT_EQ(shown, expected);
    }
    context.Stop();
}

}  // namespace
