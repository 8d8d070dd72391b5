// Stand-in for the post-processing until it is built: the scene is drawn as
// it is rendered.
#include "Engine/Services/PostProc/PostProc.h"

namespace {

// What was asked for, so that the options show the player's choice.
bool s_enabled;

}  // namespace

void PostProcInit(u32) {
    s_enabled = true;
}

void PostProcShutdown() {
    s_enabled = false;
}

bool PostProcIsEnabled() {
    return s_enabled;
}
