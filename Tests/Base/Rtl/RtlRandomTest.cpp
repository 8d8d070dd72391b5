#include <gtest/gtest.h>

#include <random>

#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlRandom.h"
#include "TestContext.h"

namespace {

// Runs body with a fresh property context current, then drops it.
template <class Body>
void WithOwnContext(Body body) {
    TestContext context(PROP_FLAG_INTERACTIVE);
    body();
    context.Stop();
}

}  // namespace

TEST(RtlRandom, DefaultSeedSequence) {
    WithOwnContext([] {
        // Multiply-with-carry from the default seeds, worked out by hand.
        EXPECT_EQ(RandomGet(), 0x30ED45A2u);
        EXPECT_EQ(RandomGet(), 0x8AF31F06u);
        EXPECT_EQ(RandomGet(), 0xF0696900u);
        // A zero seed takes the default, so the sequence starts over.
        RandomSeed(0, 0);
        EXPECT_EQ(RandomGet(), 0x30ED45A2u);
    });
}

TEST(RtlRandom, ContextsAreIndependent) {
    RandomSeed(5, 7);
    const u32 firstDefault = RandomGet();
    WithOwnContext([] { EXPECT_EQ(RandomGet(), 0x30ED45A2u); });
    RandomSeed(5, 7);
    EXPECT_EQ(RandomGet(), firstDefault);
    // The default context's generator is static: destroying it must leave it usable.
    RandomContextDestroy(PropGet(PROP_SLOT_RANDOM));
    RandomGet();
}

TEST(RtlRandom, FloatStaysBelowOne) {
    WithOwnContext([] {
        // These states make the next value 0xFFFFFFFF, which rounds to 2^32 as a float.
        RandomSeed(0xFFFF0000, 0xFFFF0000);
        EXPECT_EQ(RandomGet(), 0xFFFFFFFFu);
        RandomSeed(0xFFFF0000, 0xFFFF0000);
        const float value = RandomFloat();
        EXPECT_LT(value, 1.0f);
        EXPECT_GT(value, 0.99f);
        for (int i = 0; i < 1000; ++i) {
            const float f = RandomFloatRange(-2.0f, 3.0f);
            EXPECT_GE(f, -2.0f);
            EXPECT_LT(f, 3.0f);
        }
    });
}

TEST(RtlRandom, RangeExcludesMax) {
    WithOwnContext([] {
        bool seen[5] = {};
        for (int i = 0; i < 1000; ++i) {
            const u32 value = RandomRange(10, 15);
            ASSERT_GE(value, 10u);
            ASSERT_LT(value, 15u);
            seen[value - 10] = true;
        }
        for (bool s : seen)
            EXPECT_TRUE(s);
    });
}

TEST(RtlRandom, CRandomIsMinimalStandard) {
    CRandom random;
    random.Seed(1);
    EXPECT_EQ(random.Get(), 48271u);
    // Independent reference: the standard library's generator with the same constants.
    std::minstd_rand reference(1);
    reference();
    u32 last = 0;
    for (int i = 1; i < 10000; ++i) {
        last = random.Get();
        ASSERT_EQ(last, (u32)reference()) << i;
    }
    // The generator's published check value: the 10,000th number from seed 1.
    EXPECT_EQ(last, 399268537u);

    CRandom zero;
    CRandom fixed;
    zero.Seed(0);
    fixed.Seed(123459876);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zero.Get(), fixed.Get());
}

TEST(RtlRandom, CRandomRangeAndFloat) {
    CRandom random;
    random.Seed(99);
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        const i32 value = random.Range(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
        seen[value + 3] = true;
        const float f = random.GetFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
}
