// The program's own platform: the game is not started by Steam here, so
// the link reports that there is no platform.
#include "GcPlatformAbsent.h"

namespace {

TEST(GcPlatformProgram, ReportsNotRunning) {
    GcExpectNoPlatform(nullptr);
}

}  // namespace
