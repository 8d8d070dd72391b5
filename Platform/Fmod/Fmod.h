// The audio kit's flat function interface, as far as the kit's sound device
// uses it: the system (drivers, output, buffers, 3D settings, listener), its
// sounds made from PCM in memory and the channels that play them. Our own
// layer, written from what the device expects of the kit. On this system the
// kit is not available: FmodSystemCreate answers FMOD_ERR_NOT_AVAILABLE and
// nothing else may be called.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct FmodSystem;
struct FmodSound;
struct FmodChannel;

using FmodResult = i32;
enum : i32 {
    FMOD_OK = 0,
    FMOD_ERR_FAILED = 1,         // any refusal of a call
    FMOD_ERR_NOT_AVAILABLE = 2,  // no kit on this system
};

// Sound modes (FmodSystemCreateSound).
enum : u32 {
    FMOD_MODE_LOOP_OFF = 0x00000001,
    FMOD_MODE_LOOP_NORMAL = 0x00000002,
    FMOD_MODE_2D = 0x00000008,
    FMOD_MODE_3D = 0x00000010,
    FMOD_MODE_SOFTWARE = 0x00000040,
    FMOD_MODE_OPEN_MEMORY = 0x00000800,
    FMOD_MODE_OPEN_RAW = 0x00001000,
    FMOD_MODE_3D_WORLD_RELATIVE = 0x00080000,
};

// Driver capability bits (FmodSystemGetDriverCaps).
enum : u32 {
    FMOD_CAPS_EMULATED = 0x00000002,
    FMOD_CAPS_EAX2 = 0x00000100,
    FMOD_CAPS_EAX3 = 0x00000200,
    FMOD_CAPS_EAX4 = 0x00000400,
};

// Speaker modes: the kit's own and the control panel's.
enum : i32 {
    FMOD_SPEAKER_MODE_STEREO = 2,
    FMOD_SPEAKER_MODE_QUAD = 3,
    FMOD_SPEAKER_MODE_SURROUND = 4,
    FMOD_SPEAKER_MODE_5POINT1 = 5,
    FMOD_SPEAKER_MODE_7POINT1 = 6,
};

enum : i32 {
    FMOD_OUTPUT_WINMM = 7,
    FMOD_OUTPUT_ASIO = 10,
    FMOD_CHANNEL_FREE = -1,  // FmodSystemPlaySound: any free channel
    FMOD_SOUND_FORMAT_PCM16 = 2,
};
constexpr u32 FMOD_TIME_UNIT_PCM_BYTES = 4;
constexpr i32 FMOD_LOOP_COUNT_FOREVER = -1;

struct FmodVector {
    float x, y, z;
};

// Describes raw PCM handed to FmodSystemCreateSound; size is the record's
// byte count, FMOD_CREATE_SOUND_INFO_BYTES.
struct FmodCreateSoundInfo {
    i32 size;
    u32 length;  // bytes of PCM
    u32 fileOffset;
    i32 channels;
    i32 defaultFrequency;
    i32 format;  // FMOD_SOUND_FORMAT_*
    u8 reserved[84];
};
constexpr i32 FMOD_CREATE_SOUND_INFO_BYTES = 108;
static_assert(sizeof(FmodCreateSoundInfo) == FMOD_CREATE_SOUND_INFO_BYTES);

FmodResult FmodSystemCreate(FmodSystem** system);
FmodResult FmodSystemRelease(FmodSystem* system);
FmodResult FmodSystemGetNumDrivers(FmodSystem* system, i32* count);
// name: chars characters with the terminator.
FmodResult FmodSystemGetDriverInfo(FmodSystem* system, i32 driver, char* name, i32 chars);
FmodResult FmodSystemGetDriverCaps(FmodSystem* system, i32 driver, u32* caps, i32* minFrequency, i32* maxFrequency,
                                   i32* controlPanelSpeakerMode);
FmodResult FmodSystemGetDriver(FmodSystem* system, i32* driver);
FmodResult FmodSystemSetSoftwareChannels(FmodSystem* system, i32 channels);
FmodResult FmodSystemSetSpeakerMode(FmodSystem* system, i32 mode);
FmodResult FmodSystemSetDspBufferSize(FmodSystem* system, u32 samples, i32 buffers);
FmodResult FmodSystemSetOutput(FmodSystem* system, i32 output);
FmodResult FmodSystemInit(FmodSystem* system, i32 channels, u32 flags, void* driverData);
FmodResult FmodSystemGetHardwareChannels(FmodSystem* system, i32* channels2d, i32* channels3d, i32* total);
FmodResult FmodSystemUpdate(FmodSystem* system);
FmodResult FmodSystemSet3dSettings(FmodSystem* system, float dopplerScale, float distanceFactor, float rolloffScale);
FmodResult FmodSystemSet3dListenerAttributes(FmodSystem* system, i32 listener, const FmodVector* position,
                                             const FmodVector* velocity, const FmodVector* forward,
                                             const FmodVector* up);
// The kit copies the data into its own sound.
FmodResult FmodSystemCreateSound(FmodSystem* system, const void* data, u32 mode, FmodCreateSoundInfo* info,
                                 FmodSound** sound);
FmodResult FmodSystemPlaySound(FmodSystem* system, i32 channelId, FmodSound* sound, bool paused,
                               FmodChannel** channel);

FmodResult FmodSoundRelease(FmodSound* sound);
// A range that may wrap into two parts.
FmodResult FmodSoundLock(FmodSound* sound, u32 offset, u32 bytes, void** part1, void** part2, u32* bytes1,
                         u32* bytes2);
FmodResult FmodSoundUnlock(FmodSound* sound, void* part1, void* part2, u32 bytes1, u32 bytes2);

FmodResult FmodChannelStop(FmodChannel* channel);
FmodResult FmodChannelSetPaused(FmodChannel* channel, bool paused);
FmodResult FmodChannelSetVolume(FmodChannel* channel, float volume);
FmodResult FmodChannelSetFrequency(FmodChannel* channel, float hertz);
FmodResult FmodChannelSetPan(FmodChannel* channel, float pan);
FmodResult FmodChannelGetPosition(FmodChannel* channel, u32* position, u32 timeUnit);
FmodResult FmodChannelSet3dAttributes(FmodChannel* channel, const FmodVector* position, const FmodVector* velocity);
FmodResult FmodChannelSet3dMinMaxDistance(FmodChannel* channel, float minDistance, float maxDistance);
FmodResult FmodChannelIsPlaying(FmodChannel* channel, bool* playing);
FmodResult FmodChannelSetLoopCount(FmodChannel* channel, i32 count);
