#include "Fakes/FakePostProc.h"

#include <cstdio>

namespace {

bool s_enabled;

}  // namespace

void FakePostProcReset() {
    s_enabled = false;
}

bool PostProcIsEnabled() {
    return s_enabled;
}

void PostProcInit(u32 requestedEffects) {
    s_enabled = true;
    char text[32];
    std::snprintf(text, sizeof(text), "PostProcInit 0x%x", requestedEffects);
    FakeCalls().push_back(text);
}

void PostProcShutdown() {
    s_enabled = false;
    FakeCalls().push_back("PostProcShutdown");
}
