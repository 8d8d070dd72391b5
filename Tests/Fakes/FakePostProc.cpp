/*
 * Stands in for the post-processing by writing its calls as text lines to the shared FakeCalls
 * list; nothing is drawn. The init flag lives apart from the FakePostProc object, which holds the
 * surfaces a test hands in and the totals of updates and renders. FakePostProcReset clears the
 * flag alone, so a test that reads the totals has to assign a fresh object to FakePostProcGet()
 * itself.
 */
#include "Fakes/FakePostProc.h"

#include <cstdio>

namespace {

bool s_initialized;

// The format may hold up to three conversions, all for doubles such as %g; printf ignores
// arguments past the last conversion, so callers with fewer values pass 0.
void Log(const char* format, double a, double b, double c) {
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b, c);
    FakeCalls().push_back(text);
}

}  // namespace

void FakePostProcReset() {
    s_initialized = false;
}

bool PostProcIsInitialized() {
    return s_initialized;
}

void PostProcInit(u32 requestedEffects) {
    s_initialized = true;
    char text[64];
    std::snprintf(text, sizeof(text), "PostProcInit 0x%x", requestedEffects);
    FakeCalls().push_back(text);
}

void PostProcShutdown() {
    s_initialized = false;
    FakeCalls().push_back("PostProcShutdown");
}

FakePostProc& FakePostProcGet() {
    static FakePostProc s_postProc;
    return s_postProc;
}

void PostProcReset() {
    FakeCalls().push_back("PostProcReset");
}

void PostProcSetBloom(float intensity, int addSmooth) {
    char text[64];
    std::snprintf(text, sizeof(text), "PostProcSetBloom %g %d", (double)intensity, addSmooth);
    FakeCalls().push_back(text);
}

void PostProcSetBaseTint(float amount, const u32* argb, float saturation) {
    // A null colour logs as 000000. The mask below drops the top byte, so 0x80112233 is logged as
    // 112233.
    const u32 c = argb ? *argb : 0;
    char text[96];
    std::snprintf(text, sizeof(text), "PostProcSetBaseTint %g %06x %g", (double)amount, c & 0xFFFFFF,
                  (double)saturation);
    FakeCalls().push_back(text);
}

void PostProcFadeIn(float smoothTime) {
    Log("PostProcFadeIn %g", smoothTime, 0, 0);
}

void PostProcFadeOut(float smoothTime) {
    Log("PostProcFadeOut %g", smoothTime, 0, 0);
}

void PostProcSetBloomFade(float intensity) {
    Log("PostProcSetBloomFade %g", intensity, 0, 0);
}

void PostProcSetDistortion(float amplitude, float frequency, float speed) {
    Log("PostProcSetDistortion %g %g %g", amplitude, frequency, speed);
}

void PostProcSetZoomBlur(float amount, float scale) {
    Log("PostProcSetZoomBlur %g %g", amount, scale, 0);
}

void PostProcSetTint(float amount, const u32* argb, float saturation) {
    char text[96];
    std::snprintf(text, sizeof(text), "PostProcSetTint %g %06x %g", (double)amount, (argb ? *argb : 0) & 0xFFFFFF,
                  (double)saturation);
    FakeCalls().push_back(text);
}

void PostProcUpdate(float seconds) {
    FakePostProcGet().updated += seconds;
}

void PostProcRender(TGrowArray<HGrModel>* scene, const TGrowArray<HGrModel>* overlay, bool clearColour,
                    const u32* clearArgb) {
    char text[96];
    // A null list counts as 0 models, the same as an empty one.
    const u32 sceneCount = scene ? scene->Count() : 0;
    const u32 overlayCount = overlay ? overlay->Count() : 0;
    if (clearColour)
        std::snprintf(text, sizeof(text), "PostProcRender %u %u 0x%08x", sceneCount, overlayCount,
                      clearArgb ? *clearArgb : 0);
    else
        std::snprintf(text, sizeof(text), "PostProcRender %u %u depth", sceneCount, overlayCount);
    FakeCalls().push_back(text);
    ++FakePostProcGet().renders;
}

// An index outside 0 to 8, the bounds of the surfaces array, answers null, as does a slot the test
// left unset.
HGrTexture PostProcGetSurface(int index) {
    return index >= 0 && index < 9 ? FakePostProcGet().surfaces[index] : nullptr;
}
