// The sound core's own records and calls between its files; its tests use
// the seams at the end.
#pragma once

#include "Base/Rtl/RtlBackEnd.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "Engine/Sound/Sound.h"
#include "Engine/Sound/SndPasses.h"

// ---------------------------------------------------------------------------
// System (SndMain.cpp)
// ---------------------------------------------------------------------------
struct SndQualityPreset {
    u32 decodeLimit;
    u32 updatePeriodMs;
    u32 software3dIntervalMs;
    u32 hardware3dIntervalMs;
    u32 decodeSteps;
    float moveThresholdSq;
    float turnThreshold;  // cosine
};
constexpr u32 SND_NUM_QUALITIES = 5;
extern const SndQualityPreset SND_QUALITY_PRESETS[SND_NUM_QUALITIES];
extern const u32 SND_MAX_SOUNDS[SND_NUM_QUALITIES];

constexpr u32 SND_MAX_ELAPSED_MS = 200;
constexpr u32 SND_MAX_LIVE_SOUNDS = 255;

i32 SndLinearToMb(float volume);

// The volume ramp of one sound type (and of the global occlusion).
struct SndTypeFade {
    float scale = 1;
    float from = 1;
    float to = 1;
    u32 start = 0;
    u32 end = 0;
    i32 current = 0;
    bool running = false;

    void Start(float gain, u32 ms);
    void SetScale(float value);
    void Step();
};

i32 SndGetTypeVolumeMb(u32 type);
i32 SndComputeFinalVolume(const SndPlayInfo& info, i32 categoryVolume);
const SndQualityPreset& SndGetPreset();
u32 SndGetMaxSounds();
bool SndGetRoomAcoustics();
CRandom& SndGetRandom();

// ---------------------------------------------------------------------------
// Devices (SndDevices.cpp)
// ---------------------------------------------------------------------------
CSoundDevice* SndGetNullDevice();
CSoundDevice* SndGetMuteDevice();
// The device kinds: one registry row per choice from SND_DEVICE_FMOD on, by
// choice - 1; the default choice takes DirectSound's.
constexpr u32 SND_DEVICE_KINDS = 5;
using SndDeviceRegistry = TBackEndRegistry<SndDeviceOps, SND_DEVICE_KINDS>;
// The registry the sound system uses; tests build their own.
const SndDeviceRegistry& SndGetDeviceRegistry();
// The device of a kind; when its row was refused, that of the first of
// OpenAL, then mute, whose row was not; null when none is left.
CSoundDevice* SndDeviceOfKind(const SndDeviceRegistry& registry, i32 kind);
// The device of a choice (a test's device where one is set); the current
// device for a choice out of range.
CSoundDevice* SndChooseDevice(i32 choice);
// Where a device that did not start gives way, with one log line: its row's
// fallback (OpenAL for the audio kit and DirectSound, whose layers may be
// missing); else null.
CSoundDevice* SndFallbackDevice(CSoundDevice* failed);
void SndSetCurrentDevice(CSoundDevice* device);
// The mute device's scratch buffer size (tests read it).
u32 SndMuteGetScratchBytes();

// ---------------------------------------------------------------------------
// Categories (SndCategory.cpp)
// ---------------------------------------------------------------------------
constexpr u32 SND_CATEGORY_NAME_CHARS = 7;

struct SndCategory {
    u32 id = 0;
    i32 volume = 0;
    i32 effects = SND_VOLUME_SILENT;
    u32 playing = 0;
    i32 maxSounds = 0;
    i32 limit = 0;
    i32 minSounds = 0;
    u32 soundType = 0;
    u32 mode3d = 0;
    bool solo = false;
    bool mute = false;
    char name[SND_CATEGORY_NAME_CHARS + 1] = {};
};

u32 SndCategoryId(const wchar* name);
// The category of an id; an id without one gives "default", made on first use.
SndCategory* SndCategoryFind(u32 id);
void SndCategoryUpdateLimits(float loadScale);
void SndCategoryDeleteAll();

// ---------------------------------------------------------------------------
// Sounds (SndSound.cpp)
// ---------------------------------------------------------------------------
class CSndCacheImp;
class CSoundImp;

// Makes a sound on a cache entry; the handle (may be null) then refers to it.
CSoundImp* SndSoundCreate(CSndCacheImp* entry, HSound handle, const SndPlayInfo& info, u32 flags);
void SndSoundDelete(CSoundImp* sound);
// False when the start failed; the caller deletes the sound.
bool SndSoundStart(CSoundImp* sound);
// False while a stream is not ready.
bool SndSoundStartStream(CSoundImp* sound);
bool SndSoundHasVoice(const CSoundImp* sound);
bool SndSoundIsVirtual(const CSoundImp* sound);
bool SndSoundIsStreaming(const CSoundImp* sound);
u32 SndSoundGetType(const CSoundImp* sound);
i32 SndSoundGetOwnVolume(const CSoundImp* sound);
void SndSoundOnTypeVolume(CSoundImp* sound, u32 type);
CSoundImp* SndHandleGetSound(HSound handle);
HSound SndHandleCreate();

void SndSoundCheckOne();
void SndSoundAllocateVoices();
void SndSoundUpdateEnvelopes();
void SndSoundUpdateAcoustics();
// Every sound goes; those with a voice fade out over fadeMs first.
void SndSoundDeleteAll(u32 fadeMs);
// A device restart: scripted sounds start their scripts again from the
// beginning, every other sound goes.
void SndSoundResetForRestart();
void SndSoundRecomputeVolumes();
u32 SndSoundCountLive();
u32 SndSoundCountStreaming();
void SndCopyPlayInfo(SndPlayInfo* dst, const SndPlayInfo& src);
// Scripted sounds: the sound runs the code instead of playing a voice.
class CSndScriptCode;
struct SndScriptContext;
constexpr u32 SND_MAX_SCRIPTS = 255;
// False when too many scripts run; the caller deletes the sound.
bool SndSoundAttachScript(CSoundImp* sound, const CSndScriptCode* code);
void SndSoundRunScripts();
bool SndSoundHasScript(const CSoundImp* sound);
u32 SndSoundCountScripts();
SndScriptContext* SndSoundGetScript(HSound handle);
// Eviction class 0..6 of a sound's flags.
u32 SndEvictionClass(u32 flags);

template <class T>
T SndEnvelopeAdvance(SndEnvelope<T>* envelope, u32 elapsedMs);
template <class T>
bool SndEnvelopeAddKey(SndEnvelope<T>* envelope, T value, u32 timeMs);

// ---------------------------------------------------------------------------
// Data cache (SndCache.cpp)
// ---------------------------------------------------------------------------
constexpr u32 SND_NAME_CHARS = 259;

// Archive names and files under the data folder only: no absolute paths,
// no climbing out with "..".
bool SndNameAllowed(const wchar* name);
void SndCacheInit();
void SndCacheDestroy();
// Plays a file; the handle (may be null) refers to the sound when one is made.
void SndCachePlay(const wchar* fileName, HSound handle, const SndPlayInfo& info, u32 flags);
void SndCacheUpdatePending();
void SndCacheTrim();
void SndCacheOnTypeVolume(u32 type);
void SndCacheFlushForRestart();
u32 SndCacheGetBytes();
void SndCacheAddBytes(u32 bytes);
void SndCacheRemoveBytes(u32 bytes);
u32 SndCacheGetLimit();

void SndCacheAddSound(CSndCacheImp* entry, CSoundImp* sound);
void SndCacheRemoveSound(CSndCacheImp* entry, CSoundImp* sound);
SndDeviceSound* SndCacheCreateVoice(CSndCacheImp* entry);
const SndFormat& SndCacheGetFormat(const CSndCacheImp* entry);
u32 SndCacheGetFlags(const CSndCacheImp* entry);
void SndCacheInvalidate(CSndCacheImp* entry);
void SndCacheMeterTick(CSndCacheImp* entry, u32 ms);
float SndCacheGetLevel(const CSndCacheImp* entry);
// Streams: the task over the entry's data, and its buffer bytes.
HandleRec* SndCacheCreateStreamTask(CSndCacheImp* entry);
void SndCacheAddBufferBytes(CSndCacheImp* entry, u32 bytes);
void SndCacheReleaseBufferBytes(CSndCacheImp* entry);

// ---------------------------------------------------------------------------
// Level meter (SndFilter.cpp)
// ---------------------------------------------------------------------------
class CSndFilter;
CSndFilter* SndFilterCreate(u32 kind);
void SndFilterAddRef(CSndFilter* chain);
void SndFilterRelease(CSndFilter* chain);
void SndFilterInit(CSndFilter* chain, const SndFormat& format, u32 ringSize);
void SndFilterSetStep(CSndFilter* chain, u32 ms);
void SndFilterProcess(CSndFilter* chain, const void* samples, u32 bytes);
float SndFilterRead(CSndFilter* filter);
void SndFilterRewind(CSndFilter* chain);

// ---------------------------------------------------------------------------
// Decode thread, streams and room acoustics (SndThread.cpp, SndAcoustics.cpp)
// ---------------------------------------------------------------------------
using HDecodeTask = HandleRec*;
using SndFinishProc = void (*)(void* param);

constexpr u32 SND_WHOLE_DECODE_MAX_BYTES = 262144;
constexpr u32 SND_DECODE_STEP_BYTES = 4608;
constexpr u32 SND_STREAM_CHUNKS = 152;
constexpr u32 SND_SWEEP_PERIOD_MS = 166;

bool SndThreadStart();
void SndThreadStop();
bool SndThreadIsRunning();
void SndThreadSweepFinished();
u32 SndThreadCountTasks();
HDecodeTask SndCreateDecodeTask(HandleRec* file, const void* data, u32 bytes, u32 flags, CSndFilter* meter);
// 1 when done: *sound (with a reference), *bytes and *format are set when
// the task made a device sound.
bool SndPollDecodeTask(HDecodeTask* task, SndDeviceSound** sound, u32* bytes, SndFormat* format);
void SndSetFinishCallback(HDecodeTask task, SndFinishProc proc, void* param);
void SndStartFade(SndDeviceSound* sound, u32 ms, i32 millibels);
bool SndShouldStream(const void* data, u32 bytes, u32 flags);

// The trim header: leading and trailing trims in samples, and where the
// audio starts. False for data without the header.
struct SndTrim {
    u32 leading;
    u32 trailing;
    u32 audioOffset;
};
bool SndReadTrimHeader(const void* data, u32 bytes, SndTrim* trim);

void SndApplyEnvironment(bool enabled);
void SndBlendEnvironments();
void SndAddEnvironmentSound(CSoundImp* sound, u32 preset);
void SndRemoveEnvironmentSound(CSoundImp* sound);
void SndFreeEnvironments();
u32 SndGetEnvironmentCount();
void SndFadeOcclusion(float level, u32 ms);
void SndAcousticsBeginUpdate();
void SndUpdateSoundAcoustics(SndDeviceSound* voice, SndSoundEnvironment* env, float* occlusionTarget,
                             float* nextCheck, const Vec3& position, bool is3d, i32 categoryEffects);
const SndEnvironment& SndGetCurrentEnvironment();

// ---------------------------------------------------------------------------
// Seams for tests and for the layers that come later
// ---------------------------------------------------------------------------
// The device a choice uses (null: the built-in table).
void SndSetChoiceDevice(i32 choice, CSoundDevice* device);

// A compressed-audio decoder: the MP3 decoder in the program.
class CSndDecoder {
public:
    virtual ~CSndDecoder() = default;
    virtual bool Open(const void* data, u32 bytes, SndFormat* format) = 0;
    // As Mp3DecodeFrame: 1 a frame was written, 0 no more frames, -2 no room.
    virtual int DecodeFrame(u8** dst, u32* dstBytes) = 0;
    // PCM bytes of one frame of the opened data.
    virtual u32 FrameBytes(const SndFormat& format) = 0;
};
using SndDecoderFactory = CSndDecoder* (*)();
// Null restores the MP3 decoder.
void SndSetDecoderFactory(SndDecoderFactory factory);
CSndDecoder* SndCreateDecoder();
CSndDecoder* SndCreateMp3Decoder();
// The MP3 decoder's shared tables, built before the decode thread starts.
void SndMp3Startup();


// ---------------------------------------------------------------------------
// Sound scripts (SndScript.cpp) and music (SndMusic.cpp)
// ---------------------------------------------------------------------------
constexpr u32 SND_SCRIPT_RIFF_TYPE = 8;
constexpr u32 SND_SCRIPT_CHUNK_STRINGS = 1;
constexpr u32 SND_SCRIPT_CHUNK_CODE = 2;
constexpr u32 SND_SCRIPT_STACK = 32;
constexpr u32 SND_SCRIPT_VARS = 32;
constexpr u32 SND_SCRIPT_MAX_STEPS = 500;

class CSndScriptCode;
struct SndScriptContext;
using HMusic = HandleRec*;

// Null (with a log line) when the data is not a script file.
CSndScriptCode* SndScriptCodeBuild(const void* data, u32 bytes, const wchar* fileName);
void SndScriptCodeFree(CSndScriptCode* code);
u32 SndScriptCodeBytes(const CSndScriptCode* code);

SndScriptContext* SndScriptCreate(const CSndScriptCode* code, const SndPlayInfo& info, u32 flags);
void SndScriptDelete(SndScriptContext* context);
// Milliseconds until the next run; 0 when the script and all it started ended.
u32 SndScriptRun(SndScriptContext* context);
void SndScriptStop(SndScriptContext* context, u32 fadeMs);
void SndScriptSetPosition(SndScriptContext* context, const Vec3& position);
void SndScriptSetVolume(SndScriptContext* context, float volume);
void SndScriptReset(SndScriptContext* context);
float SndScriptLevel(SndScriptContext* context);
void SndScriptSetKeyedVar(SndScriptContext* context, u32 key, i32 value);
void SndScriptSeed(u32 seed);
// True once per request; *preset is the requested preset index.
bool SndScriptTakeEnvironment(SndScriptContext* context, u32* preset);
// The byte offset of the next instruction, -1 when stopped.
i32 SndScriptGetPc(const SndScriptContext* context);
i32 SndScriptGetVar(const SndScriptContext* context, u32 index);
u32 SndScriptStackDepth(const SndScriptContext* context);
const SndPlayInfo& SndScriptChildInfo(const SndScriptContext* context);
u32 SndScriptCountChildren(const SndScriptContext* context);

// The callback registered for a key, if any (SndMain.cpp).
void SndInvokeCallback(u32 key);

// Null with the null device; the handle stays valid after its music ends.
HMusic SndMusicPlay(const wchar* fileName, const SndPlayInfo& info);
bool SndMusicIsActive(HMusic music);
void SndMusicSetVolume(HMusic music, float volume);
void SndMusicSetValues(i32 a, i32 b, i32 c);
void SndMusicOnTypeVolume(u32 type);
void SndMusicUpdate();
void SndMusicStopAll();
void SndMusicFade(u32 ms);
void SndMusicDeleteAll();
// Queued music, the current one first (tests).
u32 SndMusicCount();
u32 SndMusicCurrentFadeMs();

// The adaptive-music plug-in (SndPlugin.cpp): a library found through the
// settings and entered by eight exports (Platform/MusicPlugin), which in
// this program reports the settings value absent, so it never loads.
void SndPluginLoad();
void SndPluginUnload();
u32 SndPluginGetState();
// The new instance token, or 0 when the plug-in did not start.
u32 SndPluginStart(const i32* block);
// These act only for the current instance.
void SndPluginStop(u32 token);
bool SndPluginGetFormat(u32 token, SndFormat* format);
u32 SndPluginGetData(u32 token, void* buffer, u32 bytes);
i32 SndPluginGetVolume(u32 token);
// A stream of the plug-in's audio, queued.
HDecodeTask SndCreatePluginStream(u32 instance);
