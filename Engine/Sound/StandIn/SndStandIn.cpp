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
