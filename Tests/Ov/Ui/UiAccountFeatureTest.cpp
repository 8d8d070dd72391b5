// The unlock types the interface counts: their name texts, the features each
// counts, and the type of a feature.
#include <gtest/gtest.h>

#include "Fakes/FakeAccountCli.h"
#include "Ov/Ui/UiAccountFeature.h"

namespace {

TEST(UiAccountFeature, TypesCountTheirFeatures) {
    FakeAccountCliGet() = {};
    // Pairs of feature and remaining count. Type 3 sums features 44 and 2, 2 + 1 = 3; type 4 sums
    // 45 and 3, 10 + 0 = 10. The 99 of feature 6 must reach no count.
    FakeAccountCliGet().remaining = {{5, 7}, {36, 1}, {4, 3}, {44, 2}, {2, 1}, {45, 10}, {3, 0}, {6, 99}};
    struct Case {
        u32 type;
        TextId name;
        u32 count;
    } cases[] = {{0, 2076, 7}, {1, 78987, 1}, {2, 2077, 3}, {3, 2074, 3}, {4, 2075, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(UiAccountFeatureGetNameTextId(c.type), c.name);
        EXPECT_EQ(UiAccountFeatureGetCount(c.type), c.count);
    }
    // An account with no features left counts zero instead of asserting.
    FakeAccountCliGet() = {};
    EXPECT_EQ(UiAccountFeatureGetCount(3), 0u);

    // Pairs of feature and expected type; 0, 6 and 37 fit none of types 0 to 4 and give 5.
    const u32 features[][2] = {{5, 0}, {36, 1}, {4, 2}, {2, 3}, {44, 3}, {3, 4}, {45, 4}, {0, 5}, {6, 5}, {37, 5}};
    for (const auto& f : features)
        EXPECT_EQ(UiAccountFeatureGetUnlockType(f[0]), f[1]) << f[0];
}

TEST(UiAccountFeatureDeathTest, OtherTypesAssert) {
    // A death test runs its statement in a child process, so the assert does not end the test run.
    EXPECT_DEATH(UiAccountFeatureGetNameTextId(UI_UNLOCK_TYPE_NONE), "No valid case for switch variable");
    EXPECT_DEATH(UiAccountFeatureGetCount(UI_UNLOCK_TYPES), "No valid case for switch variable");
}

}  // namespace
