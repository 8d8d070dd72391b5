// Stand-in for the sound module until it is built: silence, whatever driver
// is chosen.
#include <algorithm>

#include "Engine/Sound/Sound.h"

#include "Base/Os/OsErr.h"

namespace {

// The options the game sets and reads back; nothing plays. Hardware 3-D, EAX
// and the music plug-in are not available.
struct Options {
    float typeVolume[SND_TYPES] = {1, 1, 1, 1, 1};
    u32 quality = 2;
    bool optimizeStereo = false;
    bool software3d = true;
    bool globalFocus = false;
};
Options s_options;

}  // namespace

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
void SndSetTypeVolume(u32 type, float volume) {
    ASSERT(type < SND_TYPES);
    s_options.typeVolume[type] = volume < 0 ? 0 : volume > 1 ? 1 : volume;
}
void SndSetQuality(i32 quality) {
    s_options.quality = (u32)std::clamp<i32>(quality, 0, SND_QUALITY_MAX);
}
void SndSetOptimizeStereo(bool on) {
    s_options.optimizeStereo = on;
}
void SndSetHardware3d(bool) {}
void SndSetEax(bool) {}
void SndSetSoftware3d(bool on) {
    s_options.software3d = on;
}
void SndSetGlobalFocus(bool on) {
    s_options.globalFocus = on;
}
float SndGetTypeVolume(u32 type) {
    ASSERT(type < SND_TYPES);
    return s_options.typeVolume[type];
}
i32 SndGetQuality() {
    return (i32)s_options.quality;
}
bool SndGetOptimizeStereo() {
    return s_options.optimizeStereo;
}
bool SndGetHardware3d() {
    return false;
}
bool SndGetEax() {
    return false;
}
bool SndGetSoftware3d() {
    return s_options.software3d;
}
bool SndGetGlobalFocus() {
    return s_options.globalFocus;
}
i32 SndGetSpeakerMode() {
    return SND_SPEAKER_STEREO;
}
u32 SndGetMusicPluginStatus() {
    return SND_MUSIC_PLUGIN_NONE;
}
void SndSetMusicState(i32, i32) {}
void SndResetDefaults() {
    s_options = {};
}
void SndSet3dSettings(float, float, float, float) {}
void SndSetWindow(void*) {}
void SndUpdate() {}
void SndUpdate(u32) {}
HSound SndPlay(const wchar* fileName, u32) {
    ASSERT(fileName);
    return nullptr;
}

// No 3-D sounds play yet: there is no one to hear them.
void SndSetListener(const Vec3* position, const Vec3* forward) {
    ASSERT(position && forward);
}

// Nothing is heard yet, so no positioned sound starts.
HSound SndPlay3d(const wchar* fileName, u32, const Vec3* position, float) {
    ASSERT(fileName && position);
    return nullptr;
}

void SndSetScriptVar(HSound, u32, i32) {}

u32 SndSetPosition(HSound sound, const Vec3* position) {
    ASSERT(position);
    return sound ? 1 : 0;
}

void SndListenerUpdate() {}
