// Client feature switches: the server's value of the feature's name, or its default.
#include <gtest/gtest.h>

#include "Fakes/FakeMissionCli.h"

#include "Ov/Download/Download.h"

namespace {

TEST(DnFeatureTest, DefaultsUntilTheServerSendsAValue) {
    // The empty config gives the query nothing to answer with, so the loop below sees the built-in
    // defaults.
    FakeMissionCliGet() = {};
    DownloadSetFeatureQuery(MissionCliConfigIsSet);
    // Indexed by feature number. A feature added to the enum without an entry here is expected to
    // be off, since C++ fills the rest of the array with false.
    const bool defaults[CLIENT_FEATURES] = {false, true, false, false, true, true, true, true, true, true, true};
    for (u32 feature = 0; feature < CLIENT_FEATURES; ++feature)
        EXPECT_EQ(AccountFeatureIsEnabled(feature), defaults[feature]) << feature;

    // Both values contradict the defaults, so neither check can pass by falling back, and the 2
    // shows that a value other than 1 also switches a feature on.
    FakeMissionCliGet().config[u"Gamepad"] = 0;
    FakeMissionCliGet().config[u"Gamepad Auto-Target Switching"] = 2;
    EXPECT_FALSE(AccountFeatureIsEnabled(CLIENT_FEATURE_GAMEPAD));
    EXPECT_TRUE(AccountFeatureIsEnabled(CLIENT_FEATURE_GAMEPAD_AUTO_TARGET));
    EXPECT_DEATH(AccountFeatureIsEnabled(CLIENT_FEATURES), "feature < CLIENT_FEATURES");
    FakeMissionCliGet() = {};
    // Without the mission client's values: the defaults.
    DownloadSetFeatureQuery(nullptr);
    EXPECT_TRUE(AccountFeatureIsEnabled(CLIENT_FEATURE_GAMEPAD));
    EXPECT_FALSE(AccountFeatureIsEnabled(CLIENT_FEATURE_GAMEPAD_AUTO_TARGET));
}

}  // namespace
