// Sound as the other modules use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct Vec3;
struct HandleRec;
// A playing sound; closed with HandleClose.
using HSound = HandleRec*;

// Characters of a device's name and vendor texts, terminator included.
constexpr unsigned SND_DEVICE_NAME_CHARS = 48;

// Play flags (SndPlayInfo::flags). The low four bits are the sound type.
enum : u32 {
    SND_FLAG_TYPE_MASK = 0x0000000F,
    SND_FLAG_LOOPING = 0x00000010,
    SND_FLAG_UNIQUE = 0x00000020,
    SND_FLAG_NO_HANDLE = 0x00000040,
    SND_FLAG_VOLUME = 0x00000080,
    SND_FLAG_PAN = 0x00000100,
    SND_FLAG_PITCH = 0x00000200,
    SND_FLAG_3D = 0x00000400,
    SND_FLAG_MOVABLE = 0x00000800,
    SND_FLAG_MIN_DISTANCE = 0x00001000,
    SND_FLAG_IMPORTANT = 0x00002000,
    SND_FLAG_LOOP_TIMED = 0x00004000,
    SND_FLAG_QUEUE = 0x00008000,
    SND_FLAG_METER = 0x00010000,
    SND_FLAG_CATEGORY = 0x00040000,
    SND_FLAG_VOLUME_ENVELOPE = 0x00080000,
    SND_FLAG_PITCH_ENVELOPE = 0x00100000,
    SND_FLAG_PAN_ENVELOPE = 0x00200000,
    SND_FLAG_MUSIC_FILE = 0x10000000,
    SND_FLAG_COUNTED = 0x20000000,
    SND_FLAG_STREAMING = 0x40000000,
    SND_FLAG_UNOWNED = 0x80000000,
};

// Volumes are hundredths of a decibel: 0 loudest, -10000 silent.
constexpr i32 SND_VOLUME_SILENT = -10000;

// Sound types (the low bits of the play flags); type 3 is music. Which
// player setting feeds which type is the options dialogs' choice.
enum : u32 {
    SND_TYPE_BACKGROUND = 0,
    SND_TYPE_EFFECT = 1,
    SND_TYPE_UI = 2,
    SND_TYPE_MUSIC = 3,
    SND_TYPE_DIALOG = 4,
    SND_NUM_TYPES = 5,
};
// Qualities run from 0 to this (SndSetQuality).
constexpr u32 SND_QUALITY_MAX = 4;

// Speaker modes that SndGetSpeakerMode may report; devices may give others.
enum : u32 {
    SND_SPEAKER_UNKNOWN = 0,
    SND_SPEAKER_MONO = 1,
    SND_SPEAKER_STEREO = 2,
    SND_SPEAKER_QUAD = 3,
    SND_SPEAKER_SURROUND = 4,
};

// Device choices (SndSetDeviceChoice).
enum : i32 {
    SND_DEVICE_DEFAULT = 0,  // DirectSound, or the audio kit in software mode
    SND_DEVICE_FMOD = 1,
    SND_DEVICE_DSOUND = 2,
    SND_DEVICE_MUTE = 3,
    SND_DEVICE_NONE = 4,
    SND_DEVICE_OPENAL = 5,
};

// Global sound variables that the sound layer itself uses.
enum : u32 {
    SND_VAR_DEV = 0x30001F5E,
    SND_VAR_MUSIC_MODE = 0x4DD95B92,
    SND_VAR_MUSIC_BITS = 0x9735747C,
    SND_VAR_MUSIC_CONTEXT = 0x9F0460BA,
    // Set to 1 by the command-line options; read by the audio kit's device.
    SND_VAR_ASIO = 0x30027BEA,
    SND_VAR_WINMM = 0x30311CD0,
    SND_VAR_FAST_BUFFER = 0x636FFF0F,
};

// Kinds of SndGetStat.
enum : u32 {
    SND_STAT_SOUNDS = 0,
    SND_STAT_STREAMS = 1,
    SND_STAT_SCRIPT_WAITING = 2,
    SND_STAT_CACHE_BYTES = 3,
    SND_STAT_DECODE_TASKS = 4,
};

using SndCallback = void (*)(i32 value);

void SndInitialize(i32 seed);
void SndShutdown();
void SndUpdate();
void SndStopAll(u32 fadeMs);
HSound SndPlay(const wchar* fileName, u32 flags);
HSound SndPlay3d(const wchar* fileName, u32 flags, const Vec3* position, float distance);
void SndStop(HSound sound, u32 fadeMs);
void SndDetach(HSound sound);
bool SndIsActive(HSound sound);
float SndGetLevel(HSound sound);
void SndSetVolume(HSound sound, float volume);
// 1 while the handle has a sound.
u32 SndSetPosition(HSound sound, const Vec3* position);
void SndSetScriptVar(HSound sound, u32 key, i32 value);
// Starts a sound played without SND_FLAG_NO_HANDLE once its script values
// are set. Sounds here start at their play and their scripts first run at
// the next update, so the values set before it are read: nothing to do.
void SndStart(HSound sound);
// How much the agents are heard: 0 none, 1 the important sounds, 2 all.
enum : u32 {
    SND_DETAIL_NONE = 0,
    SND_DETAIL_IMPORTANT = 1,
    SND_DETAIL_FULL = 2,
};
u32 SndGetDetailLevel();
void SndSetVar(u32 key, i32 value);
i32 SndGetVar(u32 key);
void SndSetMusicState(i32 mode, i32 bits);
void SndSetMusicContext(i32 value);
i32 SndGetMusicMode();
void SndRegisterCallback(SndCallback fn, u32 key, i32 value);
void SndUnregisterCallback(u32 key);
void SndSetTypeVolume(u32 type, float volume);
float SndGetTypeVolume(u32 type);
void SndFadeTypeVolume(u32 type, float scale, u32 ms);
void SndSetMasterVolume(float volume);
void SndSetRolloff(float rolloff, float minFactor, float maxFactor, float defaultDistance);
void SndSetListener(const Vec3* position, const Vec3* forward);
void SndSetActive(bool active);
void SndSetGlobalFocus(bool on);
void SndSetHardware3d(bool on);
void SndSetEax(bool on);
void SndSetOpenAl(bool on);
void SndSetOutputOption(i32 option);
void SndSetQuality(i32 quality);
void SndResetSettings();
void SndSetWindow(void* window);
void SndSetDeviceChoice(i32 choice);
void SndLoadCategories(const wchar* fileName);
void SndLoadEnvironments(const wchar* fileName);
u32 SndGetStat(u32 kind);

i32 SndGetQuality();
bool SndGetEaxEnabled();
bool SndGetHardware3d();
bool SndGetOpenAl();
i32 SndGetOutputOption();
bool SndGetGlobalFocus();
i32 SndGetSpeakerMode();
// The adaptive-music plug-in: 0 none, 1 registered but not loaded, 2 ready, 3 playing.
enum : u32 { SND_MUSIC_PLUGIN_NONE = 0 };
u32 SndGetMusicPluginState();

// What the sound system tells the devices (Device/SndDevice.h) and the options
// dialogs.
class CSoundDevice;
CSoundDevice* SndGetDevice();
bool SndIsNullDevice();
void* SndGetWindow();
// 0 hardware 3D with enough voices, 1 with too few, 2 software.
i32 SndGetHardwareMode();
i32 SndGetDeviceChoice();
bool SndGetActive();
float SndGetLoadScale();
// The sound clock of the current update, and the time since the previous one.
u32 SndGetNow();
float SndGetNowSeconds();
u32 SndGetElapsed();
float SndGetElapsedSeconds();
float SndGetMaxDistanceSq();
Vec3 SndGetListenerPosition();
// Values of the quality preset.
u32 SndGetDecodeLimit();
u32 SndGetUpdatePeriod();
u32 SndGetDecodeSteps();
float SndGetMoveThresholdSq();
// The 3D placement is evaluated again at the next update.
void SndMarkDirty();

// The line of sight that occludes 3D sounds: nonzero when the line is
// blocked, with the fraction of the way. The map hands over its query while a
// map exists and null when it goes; without one nothing is occluded.
using SndLineOfSightProc = u32 (*)(const Vec3* from, const Vec3* to, u32 flags, float* outFraction, float radius);
void SndSetLineOfSight(SndLineOfSightProc proc);
