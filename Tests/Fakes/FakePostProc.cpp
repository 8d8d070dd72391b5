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

FakePostProc& FakePostProcGet() {
    static FakePostProc s_postProc;
    return s_postProc;
}

void PostProcReset() {
    FakeCalls().push_back("PostProcReset");
}

void PostProcSetBloom(float intensity, u32 mode) {
    char text[64];
    std::snprintf(text, sizeof(text), "PostProcSetBloom %g %u", (double)intensity, mode);
    FakeCalls().push_back(text);
}

void PostProcSetBaseTint(float amount, const u8 rgb[3], float saturation) {
    char text[80];
    std::snprintf(text, sizeof(text), "PostProcSetBaseTint %g %02x%02x%02x %g", (double)amount, rgb[0], rgb[1], rgb[2],
                  (double)saturation);
    FakeCalls().push_back(text);
}

void PostProcUpdate(float seconds) {
    FakePostProcGet().updated += seconds;
}

void PostProcRender(u32 sceneCount, const HGrModel*, u32 overlayCount, const HGrModel*, u32 argb) {
    char text[64];
    std::snprintf(text, sizeof(text), "PostProcRender %u %u 0x%08x", sceneCount, overlayCount, argb);
    FakeCalls().push_back(text);
    ++FakePostProcGet().renders;
}

HGrTexture PostProcGetSurface(u32 index) {
    return index < 8 ? FakePostProcGet().surfaces[index] : nullptr;
}
