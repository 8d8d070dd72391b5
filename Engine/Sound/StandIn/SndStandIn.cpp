// Stand-in for the sound module until it is built: silence, whatever driver
// is chosen.
#include "Engine/Sound/Sound.h"

#include "Base/Os/OsErr.h"

void SndSetDriver(u32 driver) {
    ASSERT(driver >= SND_DRIVER_AUDIO_KIT && driver <= SND_DRIVER_NONE);
}

void SndSetVar(const SndVar&) {}

void SndLoadSettings(const wchar* fileName) {
    ASSERT(fileName);
}

void SndLoadEnvironments(const wchar* fileName) {
    ASSERT(fileName);
}

void SndStartup(u32) {}

void SndShutdown() {}

void SndSetAudible(bool) {}

void SndSetMasterVolume(float) {}
void SndSetTypeVolume(u32 type, float) {
    ASSERT(type < SND_TYPES);
}
void SndSetQuality(u32) {}
void SndSetOptimizeStereo(bool) {}
void SndSetHardware3d(bool) {}
void SndSetEax(bool) {}
void SndSetSoftware3d(bool) {}
void SndSetGlobalFocus(bool) {}
void SndSet3dSettings(float, float, float, float) {}
void SndSetWindow(void*) {}
void SndUpdate() {}
void SndUpdate(u32) {}
void SndPlay(const wchar* fileName, u32) {
    ASSERT(fileName);
}

// No 3-D sounds play yet: there is no one to hear them.
void SndSetListener(const Vec3* position, const Vec3* forward) {
    ASSERT(position && forward);
}
