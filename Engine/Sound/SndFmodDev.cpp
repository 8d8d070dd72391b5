// The audio kit's device: every sound is a kit sound made from PCM in memory
// and played on a kit channel. Every call into the kit is made under one lock,
// since the decode thread calls the device beside the game thread.
#include "Engine/Sound/SndFmodDev.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Os/OsLock.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Platform/Fmod/Fmod.h"
#include "SndKitDevInt.h"

namespace {

// Implements the sound device on FMOD: it starts the kit, makes kit sounds from PCM, plays them
// and passes volume, pan, pitch and 3D changes on to their channels. A handle given to the sound
// system is a CFModSound, which points at a counted CFModSample that duplicates share, while the
// channel belongs to the one handle. Initialize has to succeed before sounds are made or played,
// and output options have to be set before it. Play gives a handle its channel, and the calls that
// go through ChannelOf assert that this has happened.
constexpr char PRIMARY_DRIVER[] = "Primary Sound Driver";
constexpr i32 CHANNELS = 128;
constexpr u32 DSP_SAMPLES = 1024;

// One kit sound, shared by every handle made from the same data.
class CFModSample final : public CHandleObject {
public:
    explicit CFModSample(FmodSound* sound) : m_sound(sound) { m_refCount = 1; }
    FmodSound* GetSound() const { return m_sound; }
    // The destructor does not free the kit sound; CFModDevice::Release does that, under the lock,
    // before it deletes the last reference's sample.
    FmodSound* m_sound;
};

// A handle of the sound system: the shared sample and the channel of its
// last play.
class CFModSound final : public CHandleObject {
public:
    explicit CFModSound(CFModSample* sample) : m_sample(sample) { m_refCount = 1; }
    ~CFModSound() override;
    FmodSound* GetSound() const { return m_sample ? m_sample->GetSound() : nullptr; }
    FmodChannel* GetChannel() const { return m_channel; }
    CFModSample* m_sample;
    // Stays null until a Play succeeds. A later Play overwrites it, so the handle steers its
    // latest channel.
    FmodChannel* m_channel = nullptr;
};

FmodSystem* s_system;
// Play calls SetVolume while it holds this lock, and SetVolume takes it again, so the lock has to
// allow re-entry by the thread that owns it.
CCritSect s_lock;
i32 s_eaxLevel;
// The level found on the matched driver, capped by the device's m_maxEaxLevel. A driver at 4 with
// a cap of 3 gives 3 here, while s_eaxLevel keeps 4 for the report.
i32 s_eaxLevelInUse;
i32 s_driverCount;
i32 s_channels2d;
i32 s_channels3d;
char s_deviceName[SND_DEVICE_NAME_CHARS] = "Unknown Device";
char s_vendorName[SND_DEVICE_NAME_CHARS] = "Unknown Vendor";
i32 s_speakerMode;
i32 s_forceStereo;
// Keeps a restart of the device from adding the report section a second time.
bool s_reported;
std::vector<u8> s_streamBuffer;

CFModSound::~CFModSound() {
    // A handle that never played has no channel to stop and skips the lock.
    if (m_channel) {
        std::lock_guard<CCritSect> lock(s_lock);
        FmodChannelStop(m_channel);
    }
}

CFModSound* ToSound(SndDeviceSound* sound) {
    return reinterpret_cast<CFModSound*>(sound);
}

// Handles whose channel the operation needs.
FmodChannel* ChannelOf(SndDeviceSound* sound) {
    CFModSound* fmodsound = ToSound(sound);
    ASSERTMSG(fmodsound && fmodsound->GetChannel(), "fmodsound && fmodsound->GetChannel()");
    return fmodsound->GetChannel();
}

FmodSound* DataOf(SndDeviceSound* sound) {
    CFModSound* fmodsound = ToSound(sound);
    ASSERTMSG(fmodsound && fmodsound->GetSound(), "fmodsound && fmodsound->GetSound()");
    return fmodsound->GetSound();
}


// Tests the highest level first, because a driver may set several of these bits: one with both the
// EAX2 and EAX3 bits yields 3.
i32 EaxLevelOfCaps(u32 caps) {
    if (caps & FMOD_CAPS_EAX4)
        return 4;
    if (caps & FMOD_CAPS_EAX3)
        return 3;
    if (caps & FMOD_CAPS_EAX2)
        return 2;
    return 0;
}

i32 SpeakerModeOf(i32 controlPanelMode) {
    switch (controlPanelMode) {
        case FMOD_SPEAKER_MODE_SURROUND:
            return 2;
        case FMOD_SPEAKER_MODE_5POINT1:
            return 3;
        case FMOD_SPEAKER_MODE_7POINT1:
            return 4;
        default:
            return 0;
    }
}

FmodVector ToKit(const Vec3& v) {
    return {v.x, v.y, v.z};
}

class CFModDevice final : public CSoundDevice {
public:
    // Counts the handle itself, not the sample. Each AddRef therefore needs its own Release before
    // the handle gives up its share of the sample.
    void AddRef(SndDeviceSound* sound) override {
        CFModSound* fmodsound = ToSound(sound);
        ASSERTMSG(fmodsound, "fmodsound");
        ++fmodsound->m_refCount;
    }

    SndDeviceSound* CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void* data) override;

    // Can be called with no kit running. Handles should be gone by then, since their destructor
    // still stops a kit channel; the sound system deletes its sounds and empties its cache first.
    void Shutdown() override {
        std::lock_guard<CCritSect> lock(s_lock);
        if (s_system)
            FmodSystemRelease(s_system);
        s_system = nullptr;
    }

    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override {
        CFModSound* fmodsound = ToSound(sound);
        ASSERTMSG(fmodsound, "fmodsound");
        // The new handle takes its own reference on the sample but starts without a channel, so
        // both handles can play the same PCM with separate volume, pan and position.
        ++fmodsound->m_sample->m_refCount;
        return reinterpret_cast<SndDeviceSound*>(new CFModSound(fmodsound->m_sample));
    }

    bool HasFailed() override { return false; }
    u32 GetSoundCount() override { return 0; }
    const char* GetDeviceName() override { return s_deviceName; }
    i32 GetEaxLevel() override { return s_eaxLevelInUse; }
    u32 GetMaxChannels() override { return (u32)s_channels2d; }
    u32 GetMax3dChannels() override { return (u32)s_channels3d; }

    bool GetPlayPosition(SndDeviceSound* sound, u32* position) override {
        CFModSound* fmodsound = ToSound(sound);
        ASSERTMSG(fmodsound, "fmodsound");
        // A handle that has not been played is an ordinary case here and returns false, where
        // ChannelOf would assert. In that case *position is left untouched.
        if (!fmodsound->GetChannel())
            return false;
        std::lock_guard<CCritSect> lock(s_lock);
        return FmodChannelGetPosition(fmodsound->GetChannel(), position, FMOD_TIME_UNIT_PCM_BYTES) == FMOD_OK;
    }

    i32 GetSpeakerMode() override { return s_speakerMode; }
    const char* GetVendorName() override { return s_vendorName; }
    i32 Initialize() override;

    bool Lock(SndDeviceSound* sound, u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
              u32* bytes2) override {
        FmodSound* data = DataOf(sound);
        // The second part goes through locals so that callers may pass null for part2 and bytes2.
        // The pointers for the first part are handed to the kit as they are.
        void* second = nullptr;
        u32 secondBytes = 0;
        std::lock_guard<CCritSect> lock(s_lock);
        const bool locked = FmodSoundLock(data, offset, bytes, part1, &second, bytes1, &secondBytes) == FMOD_OK;
        if (part2)
            *part2 = second;
        if (bytes2)
            *bytes2 = secondBytes;
        return locked;
    }

    void Play(const SndPlayInfo& info, const SndFormat& format, SndDeviceSound* sound) override;

    bool IsPlaying(SndDeviceSound* sound) override {
        FmodChannel* channel = ChannelOf(sound);
        bool playing = false;
        std::lock_guard<CCritSect> lock(s_lock);
        FmodChannelIsPlaying(channel, &playing);
        return playing;
    }

    void Release(SndDeviceSound* sound) override {
        CFModSound* fmodsound = ToSound(sound);
        ASSERTMSG(fmodsound, "fmodsound");
        CFModSample* sample = fmodsound->m_sample;
        // Both counts are tested before either is lowered, so the kit sound is freed just when the
        // last handle of the last sample reference goes. With two handles on one sample, the first
        // Release takes the sample from 2 to 1 and deletes that handle; the second frees the kit
        // sound, the sample and the other handle.
        if (fmodsound->m_refCount == 1 && sample->m_refCount == 1) {
            std::lock_guard<CCritSect> lock(s_lock);
            FmodSoundRelease(sample->m_sound);
        }
        if (fmodsound->m_refCount == 1 && --sample->m_refCount == 0)
            delete sample;
        if (--fmodsound->m_refCount == 0)
            delete fmodsound;
    }

    // Read when MatchDriver runs, so a new cap takes effect at the next Initialize.
    void SetMaxEaxLevel(i32 level) override { m_maxEaxLevel = level; }
    void SetMaxHardwareSounds(u32) override {}
    // Start reads this while it sets the speaker mode, so it has to be set before Initialize; a
    // running kit does not change.
    void SetOutputOption(i32 option) override { s_forceStereo = option; }

    void Set3dSettings(float rolloff, float minFactor, float maxFactor, float defaultDistance) override {
        // Play reads the distance values when a 3D sound starts, so sounds that are already
        // playing keep the range they were given. The rolloff goes to the kit at once if it is
        // running.
        m_rolloff = rolloff;
        m_minDistanceFactor = minFactor;
        m_maxDistanceFactor = maxFactor;
        m_defaultDistance = defaultDistance;
        // The settings may come before a start, or after one that failed.
        std::lock_guard<CCritSect> lock(s_lock);
        if (s_system)
            FmodSystemSet3dSettings(s_system, 1.0f, SND_WORLD_METRES, m_rolloff);
    }

    void ClearFailure() override {}

    void EndPlayback(SndDeviceSound* sound) override {
        FmodChannel* channel = ChannelOf(sound);
        std::lock_guard<CCritSect> lock(s_lock);
        // A loop count of 0 lets the current pass run to its end instead of cutting the sound off.
        FmodChannelSetLoopCount(channel, 0);
    }

    void Update() override {
        ASSERTMSG(s_system, "s_system");
        std::lock_guard<CCritSect> lock(s_lock);
        FmodSystemUpdate(s_system);
    }

    void SetFrequency(SndDeviceSound* sound, u32 samplesPerSec) override {
        FmodChannel* channel = ChannelOf(sound);
        std::lock_guard<CCritSect> lock(s_lock);
        FmodChannelSetFrequency(channel, (float)samplesPerSec);
    }

    void UpdateListener(const Vec3& position, const Vec3& forward) override {
        ASSERTMSG(s_system, "s_system");
        // The listener's velocity is given as zero, as is that of the sounds, so movement causes
        // no Doppler shift.
        const FmodVector at = ToKit(position), velocity = {0, 0, 0}, front = ToKit(forward), up = {0, 0, -1};
        std::lock_guard<CCritSect> lock(s_lock);
        FmodSystemSet3dListenerAttributes(s_system, 0, &at, &velocity, &front, &up);
    }

    void SetEnvironment(const SndEnvironment&) override {}

    void SetPan(SndDeviceSound* sound, float pan) override {
        FmodChannel* channel = ChannelOf(sound);
        std::lock_guard<CCritSect> lock(s_lock);
        FmodChannelSetPan(channel, pan);
    }

    void SetPosition(SndDeviceSound* sound, const Vec3& position) override {
        FmodChannel* channel = ChannelOf(sound);
        const FmodVector at = ToKit(position), velocity = {0, 0, 0};
        std::lock_guard<CCritSect> lock(s_lock);
        FmodChannelSet3dAttributes(channel, &at, &velocity);
    }

    void SetSoundEnvironment(SndDeviceSound*, const SndSoundEnvironment&) override {}

    void SetVolume(SndDeviceSound* sound, i32 millibels) override {
        FmodChannel* channel = ChannelOf(sound);
        // The clamp keeps the gain at or below 1: a positive sum of millibels plays at full volume
        // rather than amplified.
        const float volume = SndMbToLinear(std::clamp(millibels, SND_VOLUME_SILENT, 0));
        std::lock_guard<CCritSect> lock(s_lock);
        FmodChannelSetVolume(channel, volume);
    }

    void Unlock(SndDeviceSound* sound, void* part1, u32 bytes1, void* part2, u32 bytes2, u32) override {
        FmodSound* data = DataOf(sound);
        std::lock_guard<CCritSect> lock(s_lock);
        // The parts and sizes have to be the ones that Lock returned for this sound.
        FmodSoundUnlock(data, part1, part2, bytes1, bytes2);
    }

private:
    // Start, MatchDriver and Report call the kit without locking, because Initialize holds the
    // lock around them.
    bool Start();
    void MatchDriver();
    i32 DspBuffers(u32 driver0Caps);
    void Report();

    // The factors multiply a sound's distance to give its 3D range: with these defaults, 0.15 *
    // 600 = 90 to 15 * 600 = 9000 world units.
    float m_minDistanceFactor = 0.15f;
    float m_maxDistanceFactor = 15.0f;
    float m_defaultDistance = 600.0f;
    float m_rolloff = 1.0f;
    i32 m_maxEaxLevel = 3;
};

CFModDevice s_device;

// The first driver other than the primary one whose capabilities equal the
// primary's is the real device.
void CFModDevice::MatchDriver() {
    u32 refCaps = 0;
    i32 refMin = 0, refMax = 0, refSpeakers = FMOD_SPEAKER_MODE_STEREO;
    for (i32 i = 0; i < s_driverCount; ++i) {
        char name[128] = "";
        u32 caps = 0;
        i32 minFrequency = 0, maxFrequency = 0, speakers = 0;
        if (FmodSystemGetDriverInfo(s_system, i, name, (i32)sizeof(name)) != FMOD_OK ||
            FmodSystemGetDriverCaps(s_system, i, &caps, &minFrequency, &maxFrequency, &speakers) != FMOD_OK)
            continue;
        // The primary entry supplies the values to match and is never chosen itself. Entries are
        // compared in list order, so the comparison with the primary holds for the drivers listed
        // after it.
        if (std::strcmp(name, PRIMARY_DRIVER) == 0) {
            refCaps = caps, refMin = minFrequency, refMax = maxFrequency, refSpeakers = speakers;
            continue;
        }
        if (caps == refCaps && minFrequency == refMin && maxFrequency == refMax && speakers == refSpeakers) {
            StrCopyA(s_deviceName, name, SND_DEVICE_NAME_CHARS);
            s_eaxLevel = EaxLevelOfCaps(caps);
            s_eaxLevelInUse = std::min(s_eaxLevel, m_maxEaxLevel);
            return;
        }
    }
}

// More buffers guard against dropouts at the price of latency. An emulated driver takes the
// largest count whatever the settings are; otherwise the variable overrides the quality, where 0
// and 1 give 8, 2 gives 6 and higher ones give 4.
i32 CFModDevice::DspBuffers(u32 driver0Caps) {
    if (driver0Caps & FMOD_CAPS_EMULATED)
        return 10;
    if (SndGetVar(SND_VAR_FAST_BUFFER))
        return 4;
    const i32 quality = SndGetQuality();
    return quality <= 1 ? 8 : quality == 2 ? 6 : 4;
}

void CFModDevice::Report() {
    if (s_reported)
        return;
    s_reported = true;
    i32 driver = 0;
    FmodSystemGetDriver(s_system, &driver);
    std::vector<char> text(SND_REPORT_CHARS);
    // SND_EAX_NAMES has six entries, so the clamp keeps the index inside the table.
    const i32 level = std::clamp(s_eaxLevel, 0, 5);
    std::snprintf(text.data(), text.size(),
                  "3D channels  = %i\r\n2D channels  = %i\r\nEAX support  = %s\r\nDevice count = %i\r\n",
                  s_channels3d, s_channels2d, SND_EAX_NAMES[level], s_driverCount);
    ErrReportAddSection("DirectSound Device Info", text.data());
}

bool CFModDevice::Start() {
    // A window must have been set first. The pointer is cleared on failure so that Initialize has
    // nothing to release.
    if (!SndGetWindow() || FmodSystemCreate(&s_system) != FMOD_OK) {
        s_system = nullptr;
        return false;
    }
    // Names from an earlier start are reset, since MatchDriver leaves them alone when no driver
    // matches.
    StrCopyA(s_deviceName, "Unknown Device", SND_DEVICE_NAME_CHARS);
    StrCopyA(s_vendorName, "Unknown Vendor", SND_DEVICE_NAME_CHARS);
    s_driverCount = 0;
    FmodSystemGetNumDrivers(s_system, &s_driverCount);
    MatchDriver();

    u32 caps = 0;
    i32 minFrequency = 0, maxFrequency = 0, controlPanel = 0;
    // Channel count, speaker mode, buffer size and output are all set before FmodSystemInit,
    // because FMOD takes these settings from a system that is not yet initialised.
    if (FmodSystemSetSoftwareChannels(s_system, CHANNELS) != FMOD_OK ||
        FmodSystemGetDriverCaps(s_system, 0, &caps, &minFrequency, &maxFrequency, &controlPanel) != FMOD_OK)
        return false;
    s_speakerMode = SpeakerModeOf(controlPanel);
    FmodSystemSetSpeakerMode(s_system, s_forceStereo ? FMOD_SPEAKER_MODE_STEREO : controlPanel);
    FmodSystemSetDspBufferSize(s_system, DSP_SAMPLES, DspBuffers(caps));
    if (SndGetVar(SND_VAR_WINMM)) {
        FmodSystemSetOutput(s_system, FMOD_OUTPUT_WINMM);
        // Replaces the buffer count chosen just above with 10 for this output. If both output
        // variables are set, this one wins over ASIO.
        FmodSystemSetDspBufferSize(s_system, DSP_SAMPLES, 10);
    } else if (SndGetVar(SND_VAR_ASIO)) {
        FmodSystemSetOutput(s_system, FMOD_OUTPUT_ASIO);
    }
    i32 total = 0;
    // The channel counts are asked for after the kit has started; the sound system later sizes its
    // voice limits from them.
    if (FmodSystemInit(s_system, CHANNELS, 0, nullptr) != FMOD_OK ||
        FmodSystemGetHardwareChannels(s_system, &s_channels2d, &s_channels3d, &total) != FMOD_OK)
        return false;
    Report();
    return true;
}

i32 CFModDevice::Initialize() {
    std::lock_guard<CCritSect> lock(s_lock);
    if (Start())
        return 1;
    // A kit that was made but refused a step is not kept half started.
    if (s_system)
        FmodSystemRelease(s_system);
    s_system = nullptr;
    LogMsgA(LOG_ERROR, "Unable to initialize FMod.");
    return 0;
}

SndDeviceSound* CFModDevice::CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void* data) {
    ASSERTMSG(s_system, "s_system");
    u32 mode = FMOD_MODE_OPEN_RAW | FMOD_MODE_OPEN_MEMORY | FMOD_MODE_SOFTWARE;
    // The & binds tighter than ?:, so the flags are masked first and the result picks one loop
    // mode. The line for 3D and 2D below works the same way.
    mode |= flags & (SND_FLAG_LOOPING | SND_FLAG_LOOP_TIMED | SND_FLAG_STREAMING) ? FMOD_MODE_LOOP_NORMAL
                                                                                   : FMOD_MODE_LOOP_OFF;
    mode |= flags & SND_FLAG_3D ? FMOD_MODE_3D | FMOD_MODE_3D_WORLD_RELATIVE : FMOD_MODE_2D;

    std::lock_guard<CCritSect> lock(s_lock);
    if (!data) {
        // Streams come from one zero buffer that bounds their length.
        if (bytes > SND_FMOD_STREAM_BYTES_MAX) {
            LogMsgA(LOG_ERROR, "FMod: a stream of %u bytes is longer than %u; no sound", bytes,
                    SND_FMOD_STREAM_BYTES_MAX);
            return nullptr;
        }
        // The kit is told to take info.length bytes from data, so the length may equal the
        // buffer's size but not pass it: 1411200 bytes are accepted and 1411201 are refused.
        s_streamBuffer.assign(SND_FMOD_STREAM_BYTES_MAX, 0);
        data = s_streamBuffer.data();
    }
    FmodCreateSoundInfo info = {};
    // Raw memory carries no header, so the kit learns the channels, rate and sample format from
    // this structure alone. The data must be 16-bit PCM.
    info.size = FMOD_CREATE_SOUND_INFO_BYTES;
    info.length = bytes;
    info.channels = format.channels;
    info.defaultFrequency = (i32)format.samplesPerSec;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    FmodSound* sound = nullptr;
    if (FmodSystemCreateSound(s_system, data, mode, &info, &sound) != FMOD_OK || !sound)
        return nullptr;
    // Both counts start at 1: the sample's reference belongs to this handle, and the handle's
    // belongs to the caller.
    return reinterpret_cast<SndDeviceSound*>(new CFModSound(new CFModSample(sound)));
}

void CFModDevice::Play(const SndPlayInfo& info, const SndFormat& format, SndDeviceSound* sound) {
    CFModSound* fmodsound = ToSound(sound);
    FmodSound* data = DataOf(sound);
    ASSERTMSG(s_system, "s_system");
    std::lock_guard<CCritSect> lock(s_lock);
    FmodChannel* channel = nullptr;
    // The channel starts paused so that volume, pitch and position are in place before anything is
    // heard; the last line lets it run. If the kit refuses, the handle keeps the channel it had.
    if (FmodSystemPlaySound(s_system, FMOD_CHANNEL_FREE, data, true, &channel) != FMOD_OK || !channel)
        return;
    // Stored before the SetVolume call, which finds the channel through the handle and would
    // otherwise assert or change the old one.
    fmodsound->m_channel = channel;
    SetVolume(sound, info.finalVolume);
    if (info.flags & (SND_FLAG_LOOPING | SND_FLAG_STREAMING))
        FmodChannelSetLoopCount(channel, FMOD_LOOP_COUNT_FOREVER);
    if (info.flags & SND_FLAG_PAN)
        FmodChannelSetPan(channel, info.pan);
    if (info.flags & SND_FLAG_PITCH)
        FmodChannelSetFrequency(channel, (float)format.samplesPerSec * info.pitch);
    if (info.flags & SND_FLAG_3D) {
        // The sound's own distance is used if the flag is set, else the default. A distance of 100
        // with factors 0.3 and 40 gives a range of 30 to 4000.
        const float base = info.flags & SND_FLAG_MIN_DISTANCE ? info.distance : m_defaultDistance;
        FmodChannelSet3dMinMaxDistance(channel, base * m_minDistanceFactor, base * m_maxDistanceFactor);
        const FmodVector at = ToKit(info.position), velocity = {0, 0, 0};
        FmodChannelSet3dAttributes(channel, &at, &velocity);
    }
    FmodChannelSetPaused(channel, false);
}

}  // namespace

CSoundDevice* SndGetFmodDevice() {
    return &s_device;
}
