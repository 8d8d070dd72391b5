// Room acoustics: the environment presets, their blend by the volumes of
// environment sounds, and each sound's acoustics with occlusion.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcProfile.h"
#include "SndInt.h"

namespace {

// Loads reverb presets from a profile file and mixes those of the registered environment sounds,
// weighted by volume, into s_environment, which is sent to the device when it changes. Presets
// must be loaded before sounds are registered, because registering checks the preset index that
// the blend later uses unchecked. Separately, SndUpdateSoundAcoustics sets one sound's room level
// and eases its occlusion towards a target found with line of sight rays. Those rays draw on a
// shared budget that SndAcousticsBeginUpdate refills. The FIELDS table lets loading, comparing and
// blending walk SndEnvironment without naming its members.
constexpr u32 BLEND_SOUNDS = 4;
constexpr float LISTENER_EAR_RISE = 120;  // z grows downwards
// Distances are compared squared to spare a square root: 57600 is 240 units squared, and a sound
// at or within that distance casts no ray.
constexpr float OCCLUSION_MIN_DISTANCE_SQ = 57600;
constexpr float OCCLUSION_FAR_SQ = 35942400;
constexpr u32 MAX_RAYS = 3;
constexpr float OCCLUDED_FRACTION = 0.75f;
constexpr i32 MIN_OCCLUSION_QUALITY = 3;
constexpr u32 LINE_OF_SIGHT_FLAGS = 0x1C;

struct EnvironmentSound {
    CSoundImp* sound;
    u32 preset;
};

std::vector<SndEnvironment> s_presets;
SndEnvironment s_environment = SND_ENVIRONMENT_DEFAULT;
std::vector<EnvironmentSound> s_environmentSounds;
SndTypeFade s_occlusionFade;
u32 s_rays = 0;
// The map's line of sight while a map exists, handed over by the map.
SndLineOfSightProc s_lineOfSight = nullptr;

// The fields of SndEnvironment in file order, as offsets and kinds.
struct Field {
    const wchar* key;
    size_t offset;
    bool isInt;
    u32 index;  // for the three-number keys
};
#define SND_FIELD(key, member, isInt) {key, offsetof(SndEnvironment, member), isInt, 0}
// The index i both steps the offset by one float and picks the number within the key's value, so i
// = 2 lies 8 bytes past the start of the member.
#define SND_FIELD3(key, member, i) {key, offsetof(SndEnvironment, member) + (i) * sizeof(float), false, i}
const Field FIELDS[] = {
    SND_FIELD(u"RoomEffect", roomEffect, true),
    SND_FIELD(u"RoomEffectHF", roomEffectHF, true),
    SND_FIELD(u"RoomEffectLF", roomEffectLF, true),
    SND_FIELD(u"RoomRolloffFactor", roomRolloffFactor, false),
    SND_FIELD(u"DecayTime", decayTime, false),
    SND_FIELD(u"DecayHFRatio", decayHFRatio, false),
    SND_FIELD(u"DecayLFRatio", decayLFRatio, false),
    SND_FIELD(u"Reflections", reflections, true),
    SND_FIELD(u"ReflectionsDelay", reflectionsDelay, false),
    SND_FIELD3(u"ReflectionsPan", reflectionsPan, 0),
    SND_FIELD3(u"ReflectionsPan", reflectionsPan, 1),
    SND_FIELD3(u"ReflectionsPan", reflectionsPan, 2),
    SND_FIELD(u"EchoTime", echoTime, false),
    SND_FIELD(u"EchoDepth", echoDepth, false),
    SND_FIELD(u"ModulationTime", modulationTime, false),
    SND_FIELD(u"ModulationDepth", modulationDepth, false),
    SND_FIELD(u"Reverb", reverb, true),
    SND_FIELD(u"ReverbDelay", reverbDelay, false),
    SND_FIELD3(u"ReverbPan", reverbPan, 0),
    SND_FIELD3(u"ReverbPan", reverbPan, 1),
    SND_FIELD3(u"ReverbPan", reverbPan, 2),
    SND_FIELD(u"EnvironmentDiffusion", environmentDiffusion, false),
    SND_FIELD(u"AirAbsorptionHF", airAbsorptionHF, false),
};
#undef SND_FIELD
#undef SND_FIELD3

// Reads the member by raw offset with no type check, so callers must look at field.isInt first and
// use FloatAt for the rest.
i32& IntAt(SndEnvironment& env, const Field& field) {
    return *reinterpret_cast<i32*>(reinterpret_cast<u8*>(&env) + field.offset);
}
float& FloatAt(SndEnvironment& env, const Field& field) {
    return *reinterpret_cast<float*>(reinterpret_cast<u8*>(&env) + field.offset);
}

// Takes copies because IntAt and FloatAt need non-const objects. Floats must match exactly, so
// even a tiny change counts as a different environment.
bool SameEnvironment(SndEnvironment a, SndEnvironment b) {
    for (const Field& field : FIELDS) {
        if (field.isInt ? IntAt(a, field) != IntAt(b, field) : FloatAt(a, field) != FloatAt(b, field))
            return false;
    }
    return true;
}

float Distance2(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void SndSetLineOfSight(SndLineOfSightProc proc) {
    s_lineOfSight = proc;
}

// Appends one preset per section, so a preset's index is its section's position in the file when
// the list starts empty. A key missing from a section keeps its default. Without a file name, or
// when the file fails to load, no preset is added.
void SndLoadEnvironments(const wchar* fileName) {
    s_occlusionFade.Start(1.0f, 0);
    s_occlusionFade.Step();
    if (!fileName || !*fileName)
        return;
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, fileName)) {
        HandleClose(profile);
        wchar display[PATH_MAX_CHARS];
        FileDisplayName(fileName, display, arrsize(display));
        LogMsg(LOG_ERROR, u"Sound: Failed to load eax init file %s", display);
        return;
    }
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar* section = ProfileSectionEnumNext(sections)) {
        SndEnvironment env = SND_ENVIRONMENT_DEFAULT;
        const SndEnvironment defaults = SND_ENVIRONMENT_DEFAULT;
        for (const Field& field : FIELDS) {
            SndEnvironment& def = const_cast<SndEnvironment&>(defaults);
            if (field.isInt)
                IntAt(env, field) = ProfileGetInt(profile, section, field.key, IntAt(def, field), field.index);
            else
                FloatAt(env, field) = ProfileGetFloat(profile, section, field.key, FloatAt(def, field), field.index);
        }
        // Values out of range or not numbers at all come to the nearest limit.
        for (const Field& field : FIELDS) {
            // A value that is not a number gets the field's default here, before the clamp,
            // because it compares false against both limits.
            if (!field.isInt && std::isnan(FloatAt(env, field)))
                FloatAt(env, field) = FloatAt(const_cast<SndEnvironment&>(defaults), field);
        }
        SndClampEnvironment(&env);
        s_presets.push_back(env);
    }
    HandleClose(sections);
    HandleClose(profile);
}

u32 SndGetEnvironmentCount() {
    return (u32)s_presets.size();
}

// Both lists go together: the registered sounds hold indices into s_presets, which the blend would
// otherwise use on an empty list.
void SndFreeEnvironments() {
    s_presets.clear();
    s_environmentSounds.clear();
}

const SndEnvironment& SndGetCurrentEnvironment() {
    return s_environment;
}

void SndApplyEnvironment(bool enabled) {
    s_environment = SND_ENVIRONMENT_DEFAULT;
    if (!enabled) {
        s_environment.roomEffect = SND_VOLUME_SILENT;
        s_environment.roomEffectHF = 0;
        s_environment.roomEffectLF = 0;
    }
    SndGetDevice()->SetEnvironment(s_environment);
}

// Valid presets run from 0 to the count less one, so with 3 presets an index of 3 is logged and
// dropped. The sound pointer is only borrowed and must be removed with SndRemoveEnvironmentSound
// before the sound dies, since each blend asks it for its volume.
void SndAddEnvironmentSound(CSoundImp* sound, u32 preset) {
    if (preset >= s_presets.size()) {
        LogMsgA(LOG_ERROR, "Sound: environment preset %u is past the %u presets; ignored", preset,
                (u32)s_presets.size());
        return;
    }
    s_environmentSounds.push_back({sound, preset});
}

void SndRemoveEnvironmentSound(CSoundImp* sound) {
    std::erase_if(s_environmentSounds, [sound](const EnvironmentSound& e) { return e.sound == sound; });
}

// Starts every field at its minimum and adds weight times the preset's height above that minimum.
// With weights 0.5 and 0.25 and presets 1000 and 400 above it, the result lies 600 above. With no
// presets or no sounds the last environment stays in force.
void SndBlendEnvironments() {
    if (s_presets.empty() || s_environmentSounds.empty())
        return;
    SndEnvironment result = SND_ENVIRONMENT_MIN;
    SndEnvironment lowest = SND_ENVIRONMENT_MIN;
    // Only the four sounds registered earliest take part; a later one moves up when one of them is
    // removed.
    const u32 count = std::min<u32>((u32)s_environmentSounds.size(), BLEND_SOUNDS);
    for (u32 i = 0; i < count; ++i) {
        const EnvironmentSound& entry = s_environmentSounds[i];
        SndEnvironment preset = s_presets[entry.preset];
        const float weight = SndMbToLinear(SndSoundGetOwnVolume(entry.sound));
        for (const Field& field : FIELDS) {
            if (field.isInt)
                IntAt(result, field) += (i32)(weight * (float)(IntAt(preset, field) - IntAt(lowest, field)));
            else
                FloatAt(result, field) += weight * (FloatAt(preset, field) - FloatAt(lowest, field));
        }
    }
    // The weights are not normalised, so several loud sounds can add up past a field's maximum.
    SndClampEnvironment(&result);
    if (SameEnvironment(result, s_environment))
        return;
    // The blend is remembered even while room acoustics are off; only the device call is skipped.
    s_environment = result;
    if (SndGetRoomAcoustics())
        SndGetDevice()->SetEnvironment(s_environment);
}

void SndFadeOcclusion(float level, u32 ms) {
    s_occlusionFade.Start(std::clamp(level, 0.0f, 1.0f), ms);
}

// Has to run before the sounds of each update are handled. Without the reset, s_rays would stay at
// MAX_RAYS after three casts and no sound would be tested again.
void SndAcousticsBeginUpdate() {
    if (s_occlusionFade.running)
        s_occlusionFade.Step();
    s_rays = 0;
}

void SndUpdateSoundAcoustics(SndDeviceSound* voice, SndSoundEnvironment* env, float* occlusionTarget,
                             float* nextCheck, const Vec3& position, bool is3d, i32 categoryEffects) {
    const bool acoustics = SndGetRoomAcoustics();
    env->room = env->roomHF = acoustics ? categoryEffects : SND_VOLUME_SILENT;
    // The time of the next check moves only when a ray is really cast. A sound that fails a
    // condition, or finds the ray budget spent, gets the open target of 1 and is considered again
    // at the next update.
    if (SndGetNowSeconds() > *nextCheck) {
        Vec3 ear = SndGetListenerPosition();
        ear.z -= LISTENER_EAR_RISE;
        const float d2 = Distance2(ear, position);
        if (is3d && s_lineOfSight && acoustics && d2 > OCCLUSION_MIN_DISTANCE_SQ &&
            SndGetQuality() >= MIN_OCCLUSION_QUALITY && s_rays < MAX_RAYS) {
            float fraction = 1;
            const bool hit = s_lineOfSight(&ear, &position, LINE_OF_SIGHT_FLAGS, &fraction, 0) &&
                             fraction < OCCLUDED_FRACTION;
            // The random wait of 1.5 to 1.999 seconds spreads the checks of sounds that started
            // together. A blocked sound's target falls with distance from 0.4 to 0.2: at 3000
            // units, 9000000 / 35942400 is about 0.25, which gives 0.35.
            ++s_rays;
            *nextCheck = SndGetNowSeconds() + (float)SndGetRandom().Range(1500, 1999) / 1000.0f;
            *occlusionTarget = hit ? 0.4f - 0.2f * std::clamp(d2 / OCCLUSION_FAR_SQ, 0.0f, 1.0f) : 1.0f;
        } else {
            *occlusionTarget = 1.0f;
        }
    }
    float occlusion = SndMbToLinear(env->occlusion);
    // Occlusion moves by at most 0.5 per second on the linear scale, so going from 1 to 0.35 takes
    // 1.3 seconds instead of jumping.
    const float step = 0.5f * SndGetElapsedSeconds();
    occlusion += std::clamp(*occlusionTarget - occlusion, -step, step);
    // The lower of the sound's own occlusion and the global fade wins; the two are not added.
    env->occlusion = std::min(SndLinearToMb(std::clamp(occlusion, 0.0f, 1.0f)), s_occlusionFade.current);
    SndClampSoundEnvironment(env);
    // Without a voice the values in env still advance, so a voice created later starts from the
    // current state.
    if (voice)
        SndGetDevice()->SetSoundEnvironment(voice, *env);
}
