// The sound system: settings, type volumes, listener, variables, start-up,
// restart, shutdown and the per-frame update.
#include <cmath>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSound.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "SndInt.h"

// Holds the sound system's settings and drives the rest of it from one State object: it picks and
// starts a device, steps the subsystems once a frame and turns play requests into cache requests.
// Setters mostly store a value, then recompute what depends on it or restart the device. SndUpdate
// sets the clock that fades and 3D updates run on, so time stands still between its calls.
// SndInitialize comes before playing and SndShutdown undoes it, also when a start, a restart or
// the device itself fails. Code that needs a device goes through SndGetDevice, which falls back to
// the null device.
const SndQualityPreset SND_QUALITY_PRESETS[SND_NUM_QUALITIES] = {
    {6, 80, 200, 100, 4, 1296, 0.9703f},  {8, 60, 100, 50, 6, 900, 0.9744f}, {10, 40, 100, 0, 8, 576, 0.9781f},
    {12, 30, 50, 0, 10, 324, 0.9816f}, {14, 20, 25, 0, 12, 144, 0.9848f},
};
// Sounds allowed at once, by quality: 44 at the default quality of 2.
const u32 SND_MAX_SOUNDS[SND_NUM_QUALITIES] = {28, 36, 44, 60, 92};

namespace {

// Matches what SndLinearToMb(0.8) returns: 2000 * log10(0.8) is -193.8, cut to -193. Resetting an
// untouched volume to 0.8 is therefore no change.
constexpr i32 DEFAULT_TYPE_VOLUME = -193;  // 0.8
constexpr u32 HARDWARE_MIN_CHANNELS = 28;
constexpr float DEFAULT_ROLLOFF = 1.5f;
constexpr float DEFAULT_MIN_FACTOR = 0.3f;
constexpr float DEFAULT_MAX_FACTOR = 40;
constexpr float DEFAULT_DISTANCE = 480;
constexpr Vec3 DEFAULT_FORWARD = {0, 1, 0};

struct State {
    CSoundDevice* device = nullptr;  // null: the null device
    i32 choice = SND_DEVICE_DEFAULT;
    i32 quality = 2;
    SndQualityPreset preset = SND_QUALITY_PRESETS[2];
    // 2 is software mixing, 0 is hardware 3D with enough channels and 1 is hardware 3D on a device
    // with fewer than HARDWARE_MIN_CHANNELS.
    i32 hardwareMode = 2;
    u32 maxSounds = 32;
    bool hardware3d = false;
    bool roomAcoustics = false;
    bool openAl = false;
    i32 outputOption = 0;
    bool globalFocus = false;
    bool active = true;
    i32 volume[SND_NUM_TYPES] = {DEFAULT_TYPE_VOLUME, DEFAULT_TYPE_VOLUME, DEFAULT_TYPE_VOLUME, DEFAULT_TYPE_VOLUME,
                                 DEFAULT_TYPE_VOLUME};
    SndTypeFade fades[SND_NUM_TYPES];
    Vec3 listenerPosition = {0, 0, 0};
    Vec3 listenerForward = DEFAULT_FORWARD;
    // Update3d needs both this and listenerMoved before it sends anything: one says an update is
    // due, the other that the listener was set.
    bool dirty3d = false;
    bool listenerMoved = false;
    float maxDistanceSq = 0;
    float rolloff[4] = {DEFAULT_ROLLOFF, DEFAULT_MIN_FACTOR, DEFAULT_MAX_FACTOR, DEFAULT_DISTANCE};
    u32 now = 0;
    u32 elapsed = 0;
    u32 previous = 0;
    // False until the first update after a start, which makes that update's elapsed time 0 instead
    // of the time since some older frame.
    bool updated = false;
    u32 last3d = 0;
    u32 lastFadeStep = 0;
    float loadScale = 1;
    void* window = nullptr;
    bool started = false;
};
State s;

std::unordered_map<u32, i32> s_vars;
struct Callback {
    SndCallback fn;
    i32 value;
};
std::unordered_map<u32, Callback> s_callbacks;
CRandom s_random;

void RecomputeHardwareMode() {
    CSoundDevice* device = SndGetDevice();
    if (s.hardware3d) {
        s.hardwareMode = device->GetMaxChannels() < HARDWARE_MIN_CHANNELS ? 1 : 0;
    } else {
        s.hardwareMode = 2;
        // Software mode ties room acoustics to the OpenAL choice, so it overrides an earlier
        // SndSetEax. The hardware branch leaves the setting as it was.
        s.roomAcoustics = s.choice == SND_DEVICE_OPENAL;
        SndApplyEnvironment(s.roomAcoustics);
    }
}

// Reads hardwareMode, so it belongs after RecomputeHardwareMode. At quality 2, a device with 32 3D
// channels gives 32 in mode 0, while mode 1 gives 28 and mode 2 gives 44.
void RecomputeMaxSounds() {
    const u32 table = SND_MAX_SOUNDS[s.quality];
    switch (s.hardwareMode) {
        case 0:
            s.maxSounds = std::min(SndGetDevice()->GetMax3dChannels(), table);
            break;
        case 1:
            s.maxSounds = HARDWARE_MIN_CHANNELS;
            break;
        default:
            s.maxSounds = table;
            break;
    }
}

void UpdateTypeSounds(u32 type) {
    SndCacheOnTypeVolume(type);
    SndMusicOnTypeVolume(type);
}

void PlaceListenerAtOrigin() {
    const Vec3 origin = {0, 0, 0};
    s.listenerPosition = origin;
    s.listenerForward = DEFAULT_FORWARD;
    // Sets the flags directly, past the thresholds in SndSetListener, so that a new device is told
    // of the listener at the next Update3d.
    s.listenerMoved = true;
    s.dirty3d = true;
}

// Starts the device and what runs with it; false when it did not start.
bool StartDevice(CSoundDevice* device) {
    // The device becomes current before it starts, and the output option goes in first because the
    // device reads it while starting. On failure the fallback is tried in the same way until one
    // starts or none is left; the decode thread is started just once, for the device that runs.
    SndSetCurrentDevice(device);
    s.device = device;
    device->SetOutputOption(s.outputOption);
    if (!device->Initialize()) {
        CSoundDevice* fallback = SndFallbackDevice(device);
        return fallback && StartDevice(fallback);
    }
    SndThreadStart();
    return true;
}

void RecordDevice() {
    CSoundDevice* device = SndGetDevice();
    OsSetSoundInfo(device->GetDeviceName(), device->GetVendorName(), device->GetMaxChannels(),
                   device->GetMax3dChannels(), (unsigned)device->GetEaxLevel());
}

bool RealDeviceRuns() {
    return s.started && !SndIsNullDevice();
}

void Restart() {
    // Sounds and music go first, then the decode thread is stopped, since it calls the device, and
    // then the cache is flushed and the device shut down. Shutting the device down earlier would
    // leave its users holding sounds of a dead device.
    SndSoundResetForRestart();
    SndMusicDeleteAll();
    CSoundDevice* device = SndGetDevice();
    device->ClearFailure();
    SndThreadStop();
    SndCacheFlushForRestart();
    device->Shutdown();
    // Hardware 3D forces DirectSound whatever the choice is. In software mode OpenAL is kept if
    // chosen, and the remaining choices lead to the FMOD device.
    const i32 choice = s.choice == SND_DEVICE_DSOUND || s.hardwareMode != 2 ? SND_DEVICE_DSOUND
                       : s.choice == SND_DEVICE_OPENAL                      ? SND_DEVICE_OPENAL
                                                                            : SND_DEVICE_FMOD;
    CSoundDevice* next = SndChooseDevice(choice);
    if (!next || !StartDevice(next)) {
        LogMsgA(LOG_ERROR, "Sound failed to re-initialize");
        OsSoundReportSilent();
        SndShutdown();
        return;
    }
    RecomputeMaxSounds();
    // The new device has its own default distances, so the stored ones are sent again.
    SndSetRolloff(s.rolloff[0], s.rolloff[1], s.rolloff[2], s.rolloff[3]);
    PlaceListenerAtOrigin();
}

void StepTypeFades() {
    // The unsigned difference stays correct when the millisecond clock wraps.
    if (s.now - s.lastFadeStep < s.preset.updatePeriodMs)
        return;
    s.lastFadeStep = s.now;
    for (u32 type = 0; type < SND_NUM_TYPES; ++type) {
        if (!s.fades[type].running)
            continue;
        const i32 before = s.fades[type].current;
        s.fades[type].Step();
        // Sounds and music are told just when the fade moved by at least a whole millibel, which
        // spares them idle recomputation.
        if (s.fades[type].current != before)
            UpdateTypeSounds(type);
    }
}

void StepLoadScale() {
    const float live = (float)SndSoundCountLive();
    // The share of free voices: 22 live sounds out of 44 give 0.5. A limit of 0 counts as full and
    // gives 0.
    const float target = 1 - std::clamp(s.maxSounds ? live / (float)s.maxSounds : 1.0f, 0.0f, 1.0f);
    const float seconds = SndGetElapsedSeconds();
    // Inside a band of 0.1 around the target the scale rests, so single sounds starting and ending
    // do not make it swing. Outside it, recovery runs at 0.03 a second but the drop at up to 0.5 a
    // second, so load is shed faster than it is taken back.
    if (target > s.loadScale + 0.1f)
        s.loadScale += std::min(target - s.loadScale, 0.03f) * seconds;
    else if (target < s.loadScale - 0.1f)
        s.loadScale -= std::min(s.loadScale - target, 0.5f) * seconds;
    s.loadScale = std::clamp(s.loadScale, 0.0f, 1.0f);
    SndCategoryUpdateLimits(s.loadScale);
}

void Update3d() {
    const u32 since = s.now - s.last3d;
    // In software mode, qualities 0 and 1 drop an early request and wait for the interval, while
    // higher ones act on it in the same frame. In the hardware modes an early request stands at
    // any quality.
    if (s.hardwareMode == 2) {
        if (since >= s.preset.software3dIntervalMs)
            s.dirty3d = true;
        else if (s.quality < 2)
            s.dirty3d = false;
    } else if (since >= s.preset.hardware3dIntervalMs) {
        s.dirty3d = true;
    }
    if (s.dirty3d && s.listenerMoved) {
        // The device learns the listener's place before environments are blended and voices are
        // handed out. last3d moves just here, so a due update stays due until the listener is set.
        SndGetDevice()->UpdateListener(s.listenerPosition, s.listenerForward);
        SndBlendEnvironments();
        SndSoundAllocateVoices();
        s.dirty3d = false;
        s.listenerMoved = false;
        s.last3d = s.now;
    }
}

}  // namespace

i32 SndLinearToMb(float volume) {
    ASSERTMSG(volume >= 0.0f, "volume >= 0.0f");
    ASSERTMSG(volume <= 1.0f, "volume <= 1.0f");
    // Keeps log10 away from 0, where it has no finite value. Above this cut, 0.5 becomes 2000 *
    // log10(0.5) = -602.
    if (volume < 0.01f)
        return SND_VOLUME_SILENT;
    const i32 result = (i32)(2000 * std::log10(volume));
    ASSERTMSG(result <= 0, "result <= 0");
    return result;
}

void SndTypeFade::Start(float gain, u32 ms) {
    from = SndMbToLinear(current);
    to = gain;
    start = SndGetNow();
    // With ms at 0, start equals end, and the next Step goes straight to the target.
    end = start + ms;
    running = true;
}

void SndTypeFade::SetScale(float value) {
    scale = value;
    // Marks the fade as running even if its gain is settled, as Step is otherwise not called and
    // the new scale would not reach the volume.
    running = true;
}

void SndTypeFade::Step() {
    const u32 now = SndGetNow();
    // Half way rules: from 1 to 0 over 1000 ms, 250 ms in, g is 0.75, and a scale of 0.5 makes it
    // 0.375, or -851 millibels. At now == end the target is reached, and the following step clears
    // running.
    if (now <= end && start < end) {
        const u32 length = std::max<u32>(end - start, 1);
        const float g = std::clamp(from + (float)(now - start) / (float)length * (to - from), 0.0f, 1.0f);
        current = SndLinearToMb(std::clamp(scale * g, 0.0f, 1.0f));
    } else {
        current = SndLinearToMb(std::clamp(to * scale, 0.0f, 1.0f));
        running = false;
    }
}

i32 SndGetTypeVolumeMb(u32 type) {
    ASSERTMSG(type < SND_NUM_TYPES, "(unsigned)type < arrsize(s_volume)");
    // Adding millibels multiplies gains: -193 for 0.8 and -602 for 0.5 give -795, about 0.4.
    return s.volume[type] + s.fades[type].current;
}

i32 SndComputeFinalVolume(const SndPlayInfo& info, i32 categoryVolume) {
    // Without focus everything is silent unless global focus is on. This is read at the time of
    // the call, so volumes already handed out have to be recomputed when it changes.
    if (!s.active && !s.globalFocus)
        return SND_VOLUME_SILENT;
    i32 volume = SndGetTypeVolumeMb(info.flags & SND_FLAG_TYPE_MASK) + info.ownVolume + categoryVolume;
    if (info.flags & SND_FLAG_VOLUME)
        volume += info.playVolume;
    return std::clamp(volume, SND_VOLUME_SILENT, 0);
}

const SndQualityPreset& SndGetPreset() {
    return s.preset;
}
u32 SndGetMaxSounds() {
    return s.maxSounds;
}
bool SndGetRoomAcoustics() {
    return s.roomAcoustics;
}
CRandom& SndGetRandom() {
    return s_random;
}

// --- start, stop, update ---------------------------------------------------

void SndInitialize(i32 seed) {
    // The clock is set before the fades start, because SndTypeFade::Start takes its times from it.
    s.now = TimeGetMs();
    s.updated = false;
    s.loadScale = 1;
    s.last3d = s.lastFadeStep = 0;
    SndSetVar(SND_VAR_DEV, 0);
    // A seed of 0 asks for a random one here, but SndScriptSeed receives the caller's value as it
    // is, 0 included.
    s_random.Seed(seed ? (u32)seed : RandomGet());
    SndScriptSeed((u32)seed);
    SndCacheInit();
    for (SndTypeFade& fade : s.fades)
        fade.Start(1.0f, 0);
    // Set even if no device is used, so SndUpdate goes on stepping the subsystems over the null
    // device. A failed start clears it again through SndShutdown.
    s.started = true;
    CSoundDevice* device = SndChooseDevice(s.choice);
    if (s.choice == SND_DEVICE_NONE || !device) {
        SndSetCurrentDevice(nullptr);
        s.device = nullptr;
        return;
    }
    if (!StartDevice(device)) {
        LogMsgA(LOG_ERROR, "Sound failed to init");
        OsSoundReportSilent();
        SndShutdown();
        return;
    }
    // These two need the running device for its channel counts, and the second needs the mode that
    // the first one picks.
    RecomputeHardwareMode();
    RecomputeMaxSounds();
    SndSetRolloff(DEFAULT_ROLLOFF, DEFAULT_MIN_FACTOR, DEFAULT_MAX_FACTOR, DEFAULT_DISTANCE);
    const Vec3 origin = {0, 0, 0};
    SndSetListener(&origin, &DEFAULT_FORWARD);
    s.dirty3d = true;
    RecordDevice();
    SndSetVar(SND_VAR_MUSIC_MODE, 0);
    SndSetVar(SND_VAR_MUSIC_BITS, 0);
    SndSetVar(SND_VAR_MUSIC_CONTEXT, 0);
}

void SndShutdown() {
    s_callbacks.clear();
    // Variables do not outlive a shutdown. Those that the device reads as it starts, such as the
    // output ones, must be set again before the next SndInitialize.
    s_vars.clear();
    SndSoundDeleteAll(0);
    SndMusicDeleteAll();
    // With no device this yields the null device, so the calls below need no check. Sounds are
    // deleted and the decode thread stopped before the cache and the device go.
    CSoundDevice* device = SndGetDevice();
    device->ClearFailure();
    SndThreadStop();
    SndCacheDestroy();
    device->Shutdown();
    SndFreeEnvironments();
    SndCategoryDeleteAll();
    SndSetCurrentDevice(nullptr);
    s.device = nullptr;
    s.started = false;
}

void SndUpdate() {
    const u32 now = TimeGetMs();
    if (!s.updated) {
        s.previous = now;
        s.updated = true;
    }
    s.now = now;
    // Caps the step after a long stall, so envelopes and the load scale do not leap ahead; s.now
    // still takes the full time.
    s.elapsed = std::min(now - s.previous, SND_MAX_ELAPSED_MS);
    if (!s.started) {
        // Keeps the clock moving while sound is off, so that time is not counted later.
        s.previous = now;
        return;
    }
    SndThreadSweepFinished();
    SndSoundCheckOne();
    SndCacheUpdatePending();
    SndSoundRunScripts();
    SndMusicUpdate();
    Update3d();
    SndSoundUpdateEnvelopes();
    SndSoundUpdateAcoustics();
    StepTypeFades();
    SndCacheTrim();
    StepLoadScale();
    CSoundDevice* device = SndGetDevice();
    device->Update();
    // Failure is checked after the device's own update, when all subsystems have had their turn,
    // so the shutdown does not pull anything from under them.
    if (device->HasFailed()) {
        LogMsgA(LOG_ERROR, "A serious sound error occurred, turning off sound.");
        SndShutdown();
    }
    s.previous = s.now;
}

void SndStopAll(u32 fadeMs) {
    SndSoundDeleteAll(fadeMs);
    SndMusicDeleteAll();
}

// --- playing ---------------------------------------------------------------

namespace {

HSound Play(const wchar* fileName, SndPlayInfo& info) {
    ASSERTMSG(fileName, "filename");
    HSound handle = nullptr;
    if (info.flags & SND_FLAG_NO_HANDLE) {
        ASSERTMSG((info.flags & SND_FLAG_LOOPING) == 0, "(info.flags & SND_FLAG_LOOPING) == 0");
        // Without a handle nobody can stop the sound later, which is why looping is ruled out. The
        // caller gets null back, so null does not mean that the play failed.
        info.flags |= SND_FLAG_UNOWNED;
    } else {
        handle = SndHandleCreate();
    }
    // On the null device nothing is queued, yet a caller that wants a handle still gets one.
    if (!SndIsNullDevice()) {
        if (info.distance == 0)
            info.flags &= ~SND_FLAG_MIN_DISTANCE;
        // Pan and 3D placement exclude each other, and pan wins.
        if (info.flags & SND_FLAG_PAN)
            info.flags &= ~SND_FLAG_3D;
        SndCachePlay(fileName, handle, info, info.flags);
    }
    return handle;
}

}  // namespace

HSound SndPlay(const wchar* fileName, u32 flags) {
    ASSERTMSG(!(flags & 0xF0001F80u), "! (flags & NOT_ALLOWED)");
    SndPlayInfo info;
    info.flags = flags;
    return Play(fileName, info);
}

HSound SndPlay3d(const wchar* fileName, u32 flags, const Vec3* position, float distance) {
    ASSERTMSG(!(flags & 0xF0000380u), "! (flags & NOT_ALLOWED)");
    ASSERT(position);
    SndPlayInfo info;
    // The caller need not pass the 3D flag. A distance of 0 takes the minimum-distance flag off
    // again, so the device uses its default distance.
    info.flags = flags | SND_FLAG_3D | SND_FLAG_MIN_DISTANCE;
    info.position = *position;
    info.distance = distance;
    if (distance == 0)
        info.flags &= ~SND_FLAG_MIN_DISTANCE;
    return Play(fileName, info);
}

// --- variables and callbacks -----------------------------------------------

void SndSetVar(u32 key, i32 value) {
    s_vars[key] = value;
}

i32 SndGetVar(u32 key) {
    const auto it = s_vars.find(key);
    // A variable that was never set reads as 0, so 0 serves as its off state.
    return it == s_vars.end() ? 0 : it->second;
}

void SndSetMusicState(i32 mode, i32 bits) {
    SndSetVar(SND_VAR_MUSIC_MODE, mode);
    SndSetVar(SND_VAR_MUSIC_BITS, bits);
}

void SndSetMusicContext(i32 value) {
    SndSetVar(SND_VAR_MUSIC_CONTEXT, value);
}

i32 SndGetMusicMode() {
    return SndGetVar(SND_VAR_MUSIC_MODE);
}

void SndRegisterCallback(SndCallback fn, u32 key, i32 value) {
    ASSERTMSG(fn, "fn");
    // A second registration under the same key replaces the first.
    s_callbacks[key] = {fn, value};
}

void SndInvokeCallback(u32 key) {
    const auto found = s_callbacks.find(key);
    if (found != s_callbacks.end())
        found->second.fn(found->second.value);
}

void SndUnregisterCallback(u32 key) {
    s_callbacks.erase(key);
}

// --- volumes ---------------------------------------------------------------

void SndSetTypeVolume(u32 type, float volume) {
    ASSERTMSG(type < SND_NUM_TYPES, "(unsigned)type < arrsize(s_volume)");
    const i32 mb = SndLinearToMb(std::clamp(volume, 0.0f, 1.0f));
    // Compared after conversion, so a slider move smaller than a millibel step costs nothing: 0.8
    // and 0.8001 both give -193.
    if (mb == s.volume[type])
        return;
    s.volume[type] = mb;
    UpdateTypeSounds(type);
}

float SndGetTypeVolume(u32 type) {
    ASSERTMSG(type < SND_NUM_TYPES, "(unsigned)type < arrsize(s_volume)");
    // Converted back from whole millibels, so it may differ slightly from the value set. Fades and
    // the master volume are not part of it.
    return std::clamp(SndMbToLinear(s.volume[type]), 0.0f, 1.0f);
}

void SndFadeTypeVolume(u32 type, float scale, u32 ms) {
    ASSERTMSG(type < SND_NUM_TYPES, "type < SND_NUM_TYPES");
    ASSERTMSG(scale >= 0.0f && scale <= 1.0f, "scale >= 0.0f && scale <= 1.0f");
    s.fades[type].Start(scale, ms);
}

// The master volume is a scale on each type's fade, so it combines with a fade that is under way.
// It is heard once StepTypeFades next steps.
void SndSetMasterVolume(float volume) {
    const float scale = std::clamp(volume, 0.0f, 1.0f);
    for (SndTypeFade& fade : s.fades)
        fade.SetScale(scale);
}

void SndSetRolloff(float rolloff, float minFactor, float maxFactor, float defaultDistance) {
    ASSERTMSG(rolloff >= 0, "rolloff >= 0");
    ASSERTMSG(rolloff <= 10, "rolloff <= 10");
    // Kept squared so that distance tests need no square root: 40 * 480 = 19200, squared
    // 368640000.
    const float range = maxFactor * defaultDistance;
    s.maxDistanceSq = range * range;
    s.rolloff[0] = rolloff;
    s.rolloff[1] = minFactor;
    s.rolloff[2] = maxFactor;
    s.rolloff[3] = defaultDistance;
    s.dirty3d = true;
    SndGetDevice()->Set3dSettings(rolloff, minFactor, maxFactor, defaultDistance);
}

void SndSetListener(const Vec3* position, const Vec3* forward) {
    ASSERT(position && forward);
    s.listenerMoved = true;
    const float dx = position->x - s.listenerPosition.x;
    const float dy = position->y - s.listenerPosition.y;
    const float dz = position->z - s.listenerPosition.z;
    const float moveSq = dx * dx + dy * dy + dz * dz;
    const float dot = forward->x * s.listenerForward.x + forward->y * s.listenerForward.y +
                      forward->z * s.listenerForward.z;
    // Compares with the last accepted place, not the last one passed in, so small moves add up
    // until they count. The threshold is squared as well: 576 would stand for a move of 24 units.
    if (moveSq > s.preset.moveThresholdSq || std::fabs(dot) < s.preset.turnThreshold) {
        s.listenerPosition = *position;
        s.listenerForward = *forward;
    }
}

// --- settings --------------------------------------------------------------

void SndSetActive(bool active) {
    s.active = active;
    // Final volumes depend on s.active, so sounds already playing have to be recomputed for the
    // change to be heard.
    SndSoundRecomputeVolumes();
}

void SndSetGlobalFocus(bool on) {
    s.globalFocus = on;
}

void SndSetHardware3d(bool on) {
    const bool changed = s.hardware3d != on;
    s.hardware3d = on;
    // Comes before Restart, which picks the device from hardwareMode.
    RecomputeHardwareMode();
    if (changed && RealDeviceRuns())
        Restart();
}

void SndSetEax(bool on) {
    // With OpenAL chosen, room acoustics cannot be switched off here.
    s.roomAcoustics = on || s.choice == SND_DEVICE_OPENAL;
    SndApplyEnvironment(s.roomAcoustics);
}

void SndSetOpenAl(bool on) {
    const bool changed = s.openAl != on;
    s.openAl = on;
    // Restart reads the choice, so it is set first. Switching off returns to the default device,
    // not to an earlier choice.
    s.choice = on ? SND_DEVICE_OPENAL : SND_DEVICE_DEFAULT;
    s.roomAcoustics = on;
    SndApplyEnvironment(s.roomAcoustics);
    if (changed && RealDeviceRuns())
        Restart();
}

void SndSetOutputOption(i32 option) {
    const bool changed = s.outputOption != option;
    // Only stored at this point; a running device takes it up through the restart, where
    // StartDevice passes it on before Initialize.
    s.outputOption = option;
    RecomputeHardwareMode();
    if (changed && RealDeviceRuns())
        Restart();
}

void SndSetQuality(i32 quality) {
    if (quality == s.quality)
        return;
    // SND_QUALITY_PRESETS and SND_MAX_SOUNDS are indexed by this value, so it is clamped before
    // use.
    s.quality = std::clamp(quality, 0, (i32)SND_QUALITY_MAX);
    s.preset = SND_QUALITY_PRESETS[s.quality];
    RecomputeMaxSounds();
}

void SndResetSettings() {
    s.globalFocus = false;
    if (s.hardware3d) {
        s.hardware3d = false;
        RecomputeHardwareMode();
        // Hardware 3D and the output option are reset one after the other, so if both had been
        // changed, the device restarts twice.
        if (RealDeviceRuns())
            Restart();
    }
    s.roomAcoustics = s.choice == SND_DEVICE_OPENAL;
    SndSetQuality(2);
    if (s.outputOption != 0) {
        s.outputOption = 0;
        RecomputeHardwareMode();
        if (RealDeviceRuns())
            Restart();
    }
    for (u32 type = 0; type < SND_NUM_TYPES; ++type)
        SndSetTypeVolume(type, 0.8f);
}

void SndSetWindow(void* window) {
    s.window = window;
}

void SndSetDeviceChoice(i32 choice) {
    // Takes effect at the next SndInitialize or restart; the running device is left alone.
    s.choice = choice;
}

u32 SndGetStat(u32 kind) {
    switch (kind) {
        case SND_STAT_SOUNDS:
            return SndSoundCountLive();
        case SND_STAT_STREAMS:
            return SndSoundCountStreaming();
        case SND_STAT_SCRIPT_WAITING:
            return SndSoundCountScripts();
        case SND_STAT_CACHE_BYTES:
            return SndCacheGetBytes();
        case SND_STAT_DECODE_TASKS:
            return SndThreadCountTasks();
        default:
            return 0;
    }
}

// --- read-only accessors ---------------------------------------------------

CSoundDevice* SndGetDevice() {
    // Never null as long as the null device exists, so callers use the result unchecked.
    return s.device ? s.device : SndGetNullDevice();
}
bool SndIsNullDevice() {
    return SndGetDevice() == SndGetNullDevice();
}
void SndStart(HSound) {}
// Nothing is heard from the null device, so agents need not play there.
u32 SndGetDetailLevel() {
    return SndIsNullDevice() ? SND_DETAIL_NONE : SND_DETAIL_FULL;
}
void* SndGetWindow() {
    return s.window;
}
i32 SndGetHardwareMode() {
    return s.hardwareMode;
}
i32 SndGetQuality() {
    return s.quality;
}
i32 SndGetDeviceChoice() {
    return s.choice;
}
bool SndGetEaxEnabled() {
    return s.roomAcoustics;
}
bool SndGetHardware3d() {
    return s.hardware3d;
}
bool SndGetOpenAl() {
    return s.openAl;
}
i32 SndGetOutputOption() {
    return s.outputOption;
}
bool SndGetGlobalFocus() {
    return s.globalFocus;
}
bool SndGetActive() {
    return s.active;
}
float SndGetLoadScale() {
    return s.loadScale;
}
u32 SndGetNow() {
    // The time of the latest SndUpdate or SndInitialize, so all work within a frame sees the same
    // value.
    return s.now;
}
float SndGetNowSeconds() {
    return (float)s.now / 1000.0f;
}
u32 SndGetElapsed() {
    return s.elapsed;
}
float SndGetElapsedSeconds() {
    return (float)s.elapsed / 1000.0f;
}
float SndGetMaxDistanceSq() {
    return s.maxDistanceSq;
}
Vec3 SndGetListenerPosition() {
    return s.listenerPosition;
}
u32 SndGetDecodeLimit() {
    return s.preset.decodeLimit;
}
u32 SndGetUpdatePeriod() {
    return s.preset.updatePeriodMs;
}
u32 SndGetDecodeSteps() {
    return s.preset.decodeSteps;
}
float SndGetMoveThresholdSq() {
    return s.preset.moveThresholdSq;
}
i32 SndGetSpeakerMode() {
    return SndGetDevice()->GetSpeakerMode();
}
u32 SndGetMusicPluginState() {
    return SndPluginGetState();
}
void SndMarkDirty() {
    // Asks for a 3D update, but Update3d also waits for listenerMoved, so it happens once the
    // listener has been set again.
    s.dirty3d = true;
}
