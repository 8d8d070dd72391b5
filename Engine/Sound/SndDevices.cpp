// The devices without output (null and mute) and the registry of device kinds.
#include <cstdlib>
#include <iterator>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Sound/SndDsDev.h"
#include "Engine/Sound/SndFmodDev.h"
#include "SndInt.h"

namespace {

// Implements two sound devices without output and chooses which device object serves a requested
// kind. A request goes from SndChooseDevice, which honours a device set for that choice first,
// through SndDeviceOfKind to a row of the registry, whose getter returns a static device object.
// When a device cannot start, SndFallbackDevice finds the row that device belongs to and follows
// its fallback kind. The mute device keeps a list of its sounds and moves them forward on each
// Update, while its locks hand out one scratch block shared by all sounds.
constexpr char UNKNOWN_DEVICE[] = "Unknown Device";
constexpr char UNKNOWN_VENDOR[] = "Unknown Vendor";

// Every operation does nothing and answers 0, false or none.
class CNullSoundDevice : public CSoundDevice {
public:
    void AddRef(SndDeviceSound*) override {}
    SndDeviceSound* CreateSound(u32, const SndFormat&, u32, const void*) override { return nullptr; }
    void Shutdown() override {}
    SndDeviceSound* DuplicateSound(SndDeviceSound*) override { return nullptr; }
    bool HasFailed() override { return false; }
    u32 GetSoundCount() override { return 0; }
    const char* GetDeviceName() override { return UNKNOWN_DEVICE; }
    i32 GetEaxLevel() override { return 0; }
    u32 GetMaxChannels() override { return 0; }
    u32 GetMax3dChannels() override { return 0; }
    bool GetPlayPosition(SndDeviceSound*, u32*) override { return false; }
    i32 GetSpeakerMode() override { return 0; }
    const char* GetVendorName() override { return UNKNOWN_VENDOR; }
    // 0 is also what DsDevice::Initialize answers for a failed start; the mute device overrides
    // this with 1.
    i32 Initialize() override { return 0; }
    bool Lock(SndDeviceSound*, u32, u32, void**, u32*, void**, u32*) override { return false; }
    void Play(const SndPlayInfo&, const SndFormat&, SndDeviceSound*) override {}
    bool IsPlaying(SndDeviceSound*) override { return false; }
    void Release(SndDeviceSound*) override {}
    void SetMaxEaxLevel(i32) override {}
    void SetMaxHardwareSounds(u32) override {}
    void SetOutputOption(i32) override {}
    void Set3dSettings(float, float, float, float) override {}
    void ClearFailure() override {}
    void EndPlayback(SndDeviceSound*) override {}
    void Update() override {}
    void SetFrequency(SndDeviceSound*, u32) override {}
    void UpdateListener(const Vec3&, const Vec3&) override {}
    void SetEnvironment(const SndEnvironment&) override {}
    void SetPan(SndDeviceSound*, float) override {}
    void SetPosition(SndDeviceSound*, const Vec3&) override {}
    void SetSoundEnvironment(SndDeviceSound*, const SndSoundEnvironment&) override {}
    void SetVolume(SndDeviceSound*, i32) override {}
    void Unlock(SndDeviceSound*, void*, u32, void*, u32, u32) override {}
};

}  // namespace

// A silent sound that plays and ends in real time.
struct SndDeviceSound {
    // Starts at 1 for the creator's reference, so a sound that was never duplicated goes away on
    // its first Release.
    u32 refCount = 1;
    SndFormat format = {};
    u32 flags = 0;
    bool playing = false;
    bool looping = false;
    u32 size = 0;
    u32 position = 0;
};

namespace {

// Initialize makes the scratch block this large; a lock of this size or more makes Lock allocate a
// bigger one.
constexpr u32 MUTE_SCRATCH_BYTES = 4410000;
constexpr u32 MUTE_SCRATCH_SLACK = 4096;

// Sounds exist, play and end on the sound clock, and streams are read and
// refilled, so that everything above works as with a device that is heard.
// Lock and Unlock come from the decode thread only; the rest from the game
// thread.
class CMuteDevice final : public CNullSoundDevice {
public:
    void AddRef(SndDeviceSound* sound) override { ++sound->refCount; }
    SndDeviceSound* CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void*) override {
        auto* sound = new SndDeviceSound;
        sound->format = format;
        sound->flags = flags;
        // A streamed sound counts as looping because its buffer is a ring that is refilled while
        // it plays; reaching the end must wrap and not stop it.
        sound->looping = (flags & (SND_FLAG_LOOPING | SND_FLAG_LOOP_TIMED | SND_FLAG_STREAMING)) != 0;
        sound->size = bytes;
        // Update finds sounds only through this list, so a sound left out of it would never
        // advance or end.
        m_sounds.push_back(sound);
        return sound;
    }
    void Shutdown() override {
        // Only the scratch block goes. Sounds stay until their last Release, and a later Lock
        // makes a new block because the size is 0 again.
        std::free(m_scratch);
        m_scratch = nullptr;
        m_scratchBytes = 0;
    }
    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override {
        // A duplicate is the same object with one more reference, so both handles share position,
        // playing state and looping, and each needs its own Release.
        ++sound->refCount;
        return sound;
    }
    bool GetPlayPosition(SndDeviceSound* sound, u32* position) override {
        *position = sound->position;
        return true;
    }
    i32 Initialize() override {
        Grow(MUTE_SCRATCH_BYTES);
        return 1;
    }
    bool Lock(SndDeviceSound*, u32, u32 bytes, void** part1, u32* bytes1, void** part2, u32* bytes2) override {
        // There is one scratch block for all sounds, so locks must not overlap, even on different
        // sounds.
        ASSERTMSG(!m_bufferLocked, "!s_bufferLocked");
        m_bufferLocked = true;
        // An equal size grows too. With the first block of 4410000 bytes, a lock of 5000000
        // allocates 5004096, and later locks up to just under that reuse the block.
        if (bytes >= m_scratchBytes)
            Grow(bytes + MUTE_SCRATCH_SLACK);
        *part1 = m_scratch;
        *bytes1 = bytes;
        // The scratch block never wraps, so the whole request is in the first part and the second
        // is reported empty. Callers may pass null for the second part.
        if (part2)
            *part2 = nullptr;
        if (bytes2)
            *bytes2 = 0;
        return true;
    }
    void Play(const SndPlayInfo&, const SndFormat&, SndDeviceSound* sound) override {
        sound->position = 0;
        sound->playing = true;
    }
    bool IsPlaying(SndDeviceSound* sound) override { return sound->playing; }
    void Release(SndDeviceSound* sound) override {
        ASSERTMSG(sound->refCount, "prevCount");
        // Other holders remain, so the sound stays in the list and keeps advancing.
        if (--sound->refCount)
            return;
        // It must leave the list before it is deleted, or the next Update would advance freed
        // memory.
        std::erase(m_sounds, sound);
        delete sound;
    }
    // The sound is not cut off: without the flag, Advance lets it run to the end of its data and
    // then stops it.
    void EndPlayback(SndDeviceSound* sound) override { sound->looping = false; }
    // Sounds advance every frame, since the listener is updated only after it moved.
    void Update() override {
        const u32 elapsed = SndGetElapsed();
        for (SndDeviceSound* sound : m_sounds)
            Advance(sound, elapsed);
    }
    void Unlock(SndDeviceSound*, void*, u32, void*, u32, u32) override {
        ASSERTMSG(m_bufferLocked, "s_bufferLocked");
        m_bufferLocked = false;
    }

    u32 ScratchBytes() const { return m_scratchBytes; }

private:
    static void Advance(SndDeviceSound* sound, u32 elapsedMs) {
        if (!sound->playing)
            return;
        // Computed in 64 bits, since 30000 ms at 176400 bytes per second already gives 5292000000
        // before the division. A 16 ms frame at that rate moves 2822 bytes, the fraction being
        // dropped.
        const u64 step = (u64)elapsedMs * sound->format.avgBytesPerSec / 1000;
        const u64 position = sound->position + step;
        if (position < sound->size) {
            sound->position = (u32)position;
        } else if (sound->looping && sound->size) {
            // The remainder handles a step longer than the sound. With size 1000, position 900 and
            // a step of 250, the sum 1150 wraps to 150. The size test above keeps an empty sound
            // away from the division.
            sound->position = (u32)(position % sound->size);
        } else {
            sound->playing = false;
            // A finished sound rests on its last byte, so the reported position stays inside the
            // data; an empty sound rests at 0.
            sound->position = sound->size ? sound->size - 1 : 0;
        }
    }
    void Grow(u32 bytes) {
        // The old block is freed and not copied, so pointers from an earlier Lock and the data
        // behind them are gone after this.
        std::free(m_scratch);
        m_scratch = std::calloc(bytes, 1);
        ASSERT(m_scratch);
        m_scratchBytes = bytes;
    }

    std::vector<SndDeviceSound*> m_sounds;
    void* m_scratch = nullptr;
    u32 m_scratchBytes = 0;
    // Set by Lock and cleared by Unlock; it only checks that the two alternate and does not make a
    // thread wait.
    bool m_bufferLocked = false;
};

CNullSoundDevice s_nullDevice;
CMuteDevice s_muteDevice;
// The answer of SndChooseDevice for a choice outside the table; null until SndSetCurrentDevice is
// called.
CSoundDevice* s_current = nullptr;

constexpr i32 NUM_CHOICES = 6;
// Static storage starts as null, and null means that the choice goes to the registry.
CSoundDevice* s_choiceDevices[NUM_CHOICES];

// The last field is the kind to use when the device fails, counted from 1, so 0 means no fallback,
// as in the mute and null rows.
const SndDeviceOps s_fmodOps = {SND_DEVICE_VERSION, "The audio kit", SndGetFmodDevice, SND_DEVICE_OPENAL};
const SndDeviceOps s_dsOps = {SND_DEVICE_VERSION, "DirectSound", SndGetDsDevice, SND_DEVICE_OPENAL};
const SndDeviceOps s_muteOps = {SND_DEVICE_VERSION, "Mute", SndGetMuteDevice, 0};
const SndDeviceOps s_nullOps = {SND_DEVICE_VERSION, "None", SndGetNullDevice, 0};

// In choice order from SND_DEVICE_FMOD: the audio kit, DirectSound, mute,
// none, OpenAL.
const SndDeviceOps* const s_devices[] = {&s_fmodOps, &s_dsOps, &s_muteOps, &s_nullOps, &g_openALDeviceOps};
static_assert(std::size(s_devices) == SND_DEVICE_KINDS, "one device per kind");

// Where a kind whose row was refused goes: OpenAL Soft, then mute.
constexpr i32 s_probeOrder[] = {SND_DEVICE_OPENAL, SND_DEVICE_MUTE};

}  // namespace

CSoundDevice* SndGetNullDevice() {
    return &s_nullDevice;
}

CSoundDevice* SndGetMuteDevice() {
    return &s_muteDevice;
}

u32 SndMuteGetScratchBytes() {
    return s_muteDevice.ScratchBytes();
}

const SndDeviceRegistry& SndGetDeviceRegistry() {
    // Built on the first call and kept for the rest of the run, so every caller sees the same set
    // of accepted rows.
    static const SndDeviceRegistry s_registry("Sound", SND_DEVICE_VERSION, s_devices);
    return s_registry;
}

CSoundDevice* SndDeviceOfKind(const SndDeviceRegistry& registry, i32 kind) {
    // Kinds count from 1 and rows from 0. A kind of 0 would turn into the largest u32 in the
    // subtraction below.
    ASSERT(kind >= SND_DEVICE_FMOD && kind <= (i32)SND_DEVICE_KINDS);
    if (const SndDeviceOps* ops = registry.Get((u32)kind - 1))
        return ops->device();
    // A null row means the registry has no usable entry for the kind. If OpenAL was the kind asked
    // for, it simply misses again here and mute is tried next.
    for (i32 next : s_probeOrder) {
        if (const SndDeviceOps* ops = registry.Get((u32)next - 1))
            return ops->device();
    }
    return nullptr;
}

void SndSetChoiceDevice(i32 choice, CSoundDevice* device) {
    ASSERT(choice >= 0 && choice < NUM_CHOICES);
    s_choiceDevices[choice] = device;
}

CSoundDevice* SndChooseDevice(i32 choice) {
    // An out-of-range choice such as -1 keeps the current device and does not assert, unlike
    // SndSetChoiceDevice.
    if (choice < 0 || choice >= NUM_CHOICES)
        return s_current;
    if (s_choiceDevices[choice])
        return s_choiceDevices[choice];
    // The default choice has no row of its own and means DirectSound here.
    return SndDeviceOfKind(SndGetDeviceRegistry(), choice == SND_DEVICE_DEFAULT ? SND_DEVICE_DSOUND : choice);
}

CSoundDevice* SndFallbackDevice(CSoundDevice* failed) {
    const SndDeviceRegistry& registry = SndGetDeviceRegistry();
    for (u32 index = 0; index < SND_DEVICE_KINDS; ++index) {
        const SndDeviceOps* ops = registry.Get(index);
        // The failed device is known only by its object, so each row's getter is compared with it.
        // Rows without a fallback are passed over before their getter runs, so a failed mute or
        // null device yields null.
        if (!ops || !ops->fallback || ops->device() != failed)
            continue;
        // The name comes from the full table and not from the registry, so it can be printed even
        // if the fallback's own row was refused.
        LogMsgA(LOG_PERF, "Sound: %s is not available; using %s", ops->name, s_devices[ops->fallback - 1]->name);
        return SndChooseDevice(ops->fallback);
    }
    return nullptr;
}

void SndSetCurrentDevice(CSoundDevice* device) {
    s_current = device;
}
