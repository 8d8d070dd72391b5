// The sound device interface: what the sound core hands to an output device
// and what every device (OpenAL, the audio kit, DirectSound, mute, null)
// answers, with the registry row each device kind exports. Devices and the
// MP3 decoder include this header; the game's other modules include Sound.h.
// It is a module of its own, below the sound core, so that the core, the
// decoder and the devices all reach it without reaching one another.
#pragma once

#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

inline float SndMbToLinear(i32 millibels) {
    return std::pow(10.0f, (float)millibels / 2000.0f);
}

// A PCM description in the layout of the wave format record with its extra
// size field; in memory only, never written out.
struct SndFormat {
    u16 formatTag;  // 1: PCM
    u16 channels;
    u32 samplesPerSec;
    u32 avgBytesPerSec;
    u16 blockAlign;
    u16 bitsPerSample;
    u16 extraSize;
};
constexpr u16 SND_FORMAT_PCM = 1;

// A volume, pitch or pan curve: keys of a value at a time in ms, with the
// cursor and the time accumulated so far.
template <class T>
struct SndEnvelope {
    struct Key {
        T value;
        u32 time;
    };
    TGrowArray<Key> m_keys;
    u32 cursor = 0;
    u32 accumulated = 0;
};

// The play record of a sound. Devices read the flags, final volume, pan,
// pitch, distance and position in Play.
struct SndPlayInfo {
    u32 flags = 0;
    i32 playVolume = 0;   // with SND_FLAG_VOLUME
    i32 ownVolume = 0;    // SndSetVolume
    i32 finalVolume = 0;  // what the device plays at
    float pan = 0;        // -1 left .. 1 right, with SND_FLAG_PAN
    float pitch = 1;      // frequency ratio 0.2 .. 2, with SND_FLAG_PITCH
    float distance = 0;   // with SND_FLAG_MIN_DISTANCE
    u32 loopTime = 0;     // ms, with SND_FLAG_LOOP_TIMED
    Vec3 position = {0, 0, 0};
    u32 category = 0;  // with SND_FLAG_CATEGORY
    SndEnvelope<i32> volumeEnvelope;
    SndEnvelope<float> pitchEnvelope;
    SndEnvelope<float> panEnvelope;
};

// The room acoustics of the listener, in the order and with the keys of the
// environment file.
struct SndEnvironment {
    i32 roomEffect;
    i32 roomEffectHF;
    i32 roomEffectLF;
    float roomRolloffFactor;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    i32 reflections;
    float reflectionsDelay;
    float reflectionsPan[3];
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    i32 reverb;
    float reverbDelay;
    float reverbPan[3];
    float environmentDiffusion;
    float airAbsorptionHF;
};

// The room acoustics of one sound.
struct SndSoundEnvironment {
    i32 direct;
    i32 directHF;
    i32 room;
    i32 roomHF;
    float roomRolloff;
    i32 obstruction;
    float occlusionRoomRatio;
    float obstructionLFRatio;
    i32 occlusion;
    float occlusionLFRatio;
    i32 exclusion;
    float exclusionLFRatio;
};

// The limits and defaults of both records. The minimum environment is also
// the room without acoustics that blending starts from.
constexpr SndEnvironment SND_ENVIRONMENT_MIN = {
    -10000, -10000, -10000, 0, 0.1f, 0.1f, 0.1f, -10000, 0, {-1, -1, -1}, 0.075f, 0, 0.04f, 0, -10000, 0, {-1, -1, -1},
    0, -100};
constexpr SndEnvironment SND_ENVIRONMENT_MAX = {0,    0, 0, 10, 20.1f, 2, 2, 1000, 0.3f, {1, 1, 1}, 0.25f,
                                                1,    4, 1, 2000, 1,   {1, 1, 1}, 1, 0};
constexpr SndEnvironment SND_ENVIRONMENT_DEFAULT = {
    -1000, -100, 0, 0, 1.49f, 0.83f, 1, -2602, 0.007f, {0, 0, 0}, 0.25f, 0, 0.25f, 0, 200, 0.011f, {1, 0, 0}, 0, -5};
constexpr SndSoundEnvironment SND_SOUND_ENVIRONMENT_MIN = {-10000, -10000, -10000, -10000, 0,      -10000,
                                                           0,      0,      -10000, 0,      -10000, 0};
constexpr SndSoundEnvironment SND_SOUND_ENVIRONMENT_MAX = {1000, 0, 1000, 0, 10, 0, 10, 1, 0, 1, 0, 1};
constexpr SndSoundEnvironment SND_SOUND_ENVIRONMENT_DEFAULT = {0, 0, 0, 0, 0, 0, 1.5f, 0.25f, 0, 0.25f, 0, 1};

// Limits every field of a record to its minimum and maximum.
inline void SndClampEnvironment(SndEnvironment* env) {
    const SndEnvironment &lo = SND_ENVIRONMENT_MIN, &hi = SND_ENVIRONMENT_MAX;
    auto clamp = [](auto& v, auto a, auto b) { v = std::clamp(v, a, b); };
    clamp(env->roomEffect, lo.roomEffect, hi.roomEffect);
    clamp(env->roomEffectHF, lo.roomEffectHF, hi.roomEffectHF);
    clamp(env->roomEffectLF, lo.roomEffectLF, hi.roomEffectLF);
    clamp(env->roomRolloffFactor, lo.roomRolloffFactor, hi.roomRolloffFactor);
    clamp(env->decayTime, lo.decayTime, hi.decayTime);
    clamp(env->decayHFRatio, lo.decayHFRatio, hi.decayHFRatio);
    clamp(env->decayLFRatio, lo.decayLFRatio, hi.decayLFRatio);
    clamp(env->reflections, lo.reflections, hi.reflections);
    clamp(env->reflectionsDelay, lo.reflectionsDelay, hi.reflectionsDelay);
    for (u32 i = 0; i < 3; ++i) {
        clamp(env->reflectionsPan[i], lo.reflectionsPan[i], hi.reflectionsPan[i]);
        clamp(env->reverbPan[i], lo.reverbPan[i], hi.reverbPan[i]);
    }
    clamp(env->echoTime, lo.echoTime, hi.echoTime);
    clamp(env->echoDepth, lo.echoDepth, hi.echoDepth);
    clamp(env->modulationTime, lo.modulationTime, hi.modulationTime);
    clamp(env->modulationDepth, lo.modulationDepth, hi.modulationDepth);
    clamp(env->reverb, lo.reverb, hi.reverb);
    clamp(env->reverbDelay, lo.reverbDelay, hi.reverbDelay);
    clamp(env->environmentDiffusion, lo.environmentDiffusion, hi.environmentDiffusion);
    clamp(env->airAbsorptionHF, lo.airAbsorptionHF, hi.airAbsorptionHF);
}

inline void SndClampSoundEnvironment(SndSoundEnvironment* env) {
    const SndSoundEnvironment &lo = SND_SOUND_ENVIRONMENT_MIN, &hi = SND_SOUND_ENVIRONMENT_MAX;
    auto clamp = [](auto& v, auto a, auto b) { v = std::clamp(v, a, b); };
    clamp(env->direct, lo.direct, hi.direct);
    clamp(env->directHF, lo.directHF, hi.directHF);
    clamp(env->room, lo.room, hi.room);
    clamp(env->roomHF, lo.roomHF, hi.roomHF);
    clamp(env->roomRolloff, lo.roomRolloff, hi.roomRolloff);
    clamp(env->obstruction, lo.obstruction, hi.obstruction);
    clamp(env->occlusionRoomRatio, lo.occlusionRoomRatio, hi.occlusionRoomRatio);
    clamp(env->obstructionLFRatio, lo.obstructionLFRatio, hi.obstructionLFRatio);
    clamp(env->occlusion, lo.occlusion, hi.occlusion);
    clamp(env->occlusionLFRatio, lo.occlusionLFRatio, hi.occlusionLFRatio);
    clamp(env->exclusion, lo.exclusion, hi.exclusion);
    clamp(env->exclusionLFRatio, lo.exclusionLFRatio, hi.exclusionLFRatio);
}

// A device's sound: opaque to the core, reference-counted by the device.
struct SndDeviceSound;

// The 33 operations of an output device, in their table order. The decode
// thread may call CreateSound, Release, GetPlayPosition, Lock, Unlock,
// EndPlayback, SetVolume and HasFailed while the game thread runs on.
class CSoundDevice {
public:
    virtual void AddRef(SndDeviceSound* sound) = 0;
    // With data a static sound of bytes of PCM; without, an empty ring of
    // bytes for a stream. Null on failure.
    virtual SndDeviceSound* CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void* data) = 0;
    virtual void Shutdown() = 0;
    virtual SndDeviceSound* DuplicateSound(SndDeviceSound* sound) = 0;
    virtual bool HasFailed() = 0;
    virtual u32 GetSoundCount() = 0;
    virtual const char* GetDeviceName() = 0;
    virtual i32 GetEaxLevel() = 0;
    virtual u32 GetMaxChannels() = 0;
    virtual u32 GetMax3dChannels() = 0;
    // The play cursor's byte offset in a stream's ring; false: ask again later.
    virtual bool GetPlayPosition(SndDeviceSound* sound, u32* position) = 0;
    virtual i32 GetSpeakerMode() = 0;
    virtual const char* GetVendorName() = 0;
    // 0 on failure.
    virtual i32 Initialize() = 0;
    // A ring region that may wrap into two parts; part2 and bytes2 may be null.
    virtual bool Lock(SndDeviceSound* sound, u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
                      u32* bytes2) = 0;
    virtual void Play(const SndPlayInfo& info, const SndFormat& format, SndDeviceSound* sound) = 0;
    virtual bool IsPlaying(SndDeviceSound* sound) = 0;
    virtual void Release(SndDeviceSound* sound) = 0;
    virtual void SetMaxEaxLevel(i32 level) = 0;
    virtual void SetMaxHardwareSounds(u32 count) = 0;
    virtual void SetOutputOption(i32 option) = 0;
    virtual void Set3dSettings(float rolloff, float minFactor, float maxFactor, float defaultDistance) = 0;
    virtual void ClearFailure() = 0;
    // A stream has no more data: play what is buffered, then stop.
    virtual void EndPlayback(SndDeviceSound* sound) = 0;
    virtual void Update() = 0;
    virtual void SetFrequency(SndDeviceSound* sound, u32 samplesPerSec) = 0;
    virtual void UpdateListener(const Vec3& position, const Vec3& forward) = 0;
    virtual void SetEnvironment(const SndEnvironment& environment) = 0;
    virtual void SetPan(SndDeviceSound* sound, float pan) = 0;
    virtual void SetPosition(SndDeviceSound* sound, const Vec3& position) = 0;
    virtual void SetSoundEnvironment(SndDeviceSound* sound, const SndSoundEnvironment& environment) = 0;
    virtual void SetVolume(SndDeviceSound* sound, i32 millibels) = 0;
    virtual void Unlock(SndDeviceSound* sound, void* part1, u32 bytes1, void* part2, u32 bytes2, u32 written) = 0;

protected:
    ~CSoundDevice() = default;
};

// The registry row of a device kind. The sound system keeps one row per kind
// and refuses, with one log line, a row whose version is not its own; a
// refused row is never called. Raise SND_DEVICE_VERSION with every change to
// CSoundDevice or the records it takes.
constexpr u32 SND_DEVICE_VERSION = 1;
struct SndDeviceOps {
    u32 version;  // SND_DEVICE_VERSION as the device was built
    const char* name;
    CSoundDevice* (*device)();  // the kind's one device object
    // The device choice that takes over, with one log line, when this device
    // does not start because its layer is missing; 0: none.
    i32 fallback;
};
extern const SndDeviceOps g_openALDeviceOps;
