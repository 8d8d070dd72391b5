// What the platform link answers when the platform refused to start, for the
// program's own platform and the scripted one alike.
#pragma once

#include <gtest/gtest.h>

#include "GcPlatform.h"

// Starts the link, which must find no platform, and checks every query.
inline void GcExpectNoPlatform(GcPlatformProc proc) {
    bool needsElevation = true;
    EXPECT_FALSE(GcPlatformInitialize(&needsElevation, proc, nullptr));
    EXPECT_FALSE(needsElevation);
    EXPECT_FALSE(GcPlatformIsRunning());
    EXPECT_FALSE(GcPlatformIsSteamDeck());
    EXPECT_STREQ(GcPlatformGetSteamIdText(), "");
    GcPlatformInfo info;
    GcPlatformGetInfo(&info);
    EXPECT_STREQ(info.platformName, "Linux");
    GcPlatformShutdown();
}
