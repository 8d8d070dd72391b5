#include "Fakes/FakePostProc.h"

#include <cstdio>

void PostProcInit(u32 requestedEffects) {
    char text[32];
    std::snprintf(text, sizeof(text), "PostProcInit 0x%x", requestedEffects);
    FakeCalls().push_back(text);
}

void PostProcShutdown() {
    FakeCalls().push_back("PostProcShutdown");
}
