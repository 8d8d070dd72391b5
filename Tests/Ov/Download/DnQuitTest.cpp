// A quit request ends the download loops that hold the context's thread.
// In a process of its own: a quit cannot be taken back.
#include <gtest/gtest.h>

#include "DnFixture.h"

#include "Engine/Event/Event.h"
#include "Ov/Download/Private/DnSplash.h"

namespace {

class DnQuitTest : public DnFixture {};

TEST_F(DnQuitTest, EndsTheHeadlessAndTheSplashLoopsOnAQuitRequest) {
    // A file server that is never found would keep both loops waiting.
    FakeFileCliGet().state = FILECLI_STATE_LOOKUP;
    EventQuit();
    EXPECT_EQ(DnSplashRunHeadless(0, 0), 0u);
    EXPECT_EQ(DnSplashRun(0, 0, 0, 0), 0u);
}

}  // namespace
