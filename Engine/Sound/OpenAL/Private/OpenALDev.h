// The OpenAL device's objects, shared by its sources and its tests. No OpenAL
// header here: names are u32 (ALuint), the device and context opaque.
#pragma once

#include <mutex>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "Engine/Sound/Sound.h"

constexpr u32 OPENAL_INVALID_NAME = 0xA001;  // AL_INVALID_NAME: no source yet
constexpr i32 OPENAL_CHANNELS = 28;

class COpenALDevice;

// One OpenAL buffer shared by every source of a static sound.
class COpenALStaticBuffer : public CHandleObject {
public:
    explicit COpenALStaticBuffer(u32 buffer) : m_buffer(buffer) {}
    u32 m_buffer;
};

class COpenALSource;

// A stream's ring in memory; written parts are queued as pooled buffers.
struct COpenALStreamBuffer {
    COpenALSource* m_source = nullptr;
    u32 m_bufferSize = 0;
    i32 m_format = 0;
    u32 m_frequency = 0;
    u32 m_frameBytes = 0;
    u64 m_bytesPlayed = 0;
    u8* m_buffer = nullptr;
    u8* m_lock = nullptr;
};

enum : u32 {
    BUFFER_TYPE_STATIC = 0,
    BUFFER_TYPE_STREAMING = 1,
};

// A device sound (SndDeviceSound is never defined: handles are these).
class COpenALSource : public CHandleObject {
public:
    u32 m_alSource = OPENAL_INVALID_NAME;
    u32 m_bufferType = BUFFER_TYPE_STATIC;
    COpenALStaticBuffer* m_staticBuffer = nullptr;
    COpenALStreamBuffer* m_stream = nullptr;
};

// A pooled stream buffer; m_owner none while free.
struct COpenALQueuedBuffer {
    u32 m_buffer = 0;
    u32 m_bytes = 0;
    COpenALStreamBuffer* m_owner = nullptr;
};

// The EFX entry points that OpenAL Soft has, bound at Initialize.
struct OpenALEfxFunctions;

class COpenALDevice final : public CSoundDevice {
public:
    void AddRef(SndDeviceSound* sound) override;
    SndDeviceSound* CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void* data) override;
    void Shutdown() override;
    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override;
    bool HasFailed() override { return false; }
    u32 GetSoundCount() override {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        return m_soundCount;
    }
    const char* GetDeviceName() override { return m_deviceName; }
    i32 GetEaxLevel() override;
    u32 GetMaxChannels() override { return OPENAL_CHANNELS; }
    u32 GetMax3dChannels() override { return OPENAL_CHANNELS; }
    bool GetPlayPosition(SndDeviceSound* sound, u32* position) override;
    i32 GetSpeakerMode() override { return 0; }
    const char* GetVendorName() override { return m_vendorName; }
    i32 Initialize() override;
    bool Lock(SndDeviceSound* sound, u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
              u32* bytes2) override;
    void Play(const SndPlayInfo& info, const SndFormat& format, SndDeviceSound* sound) override;
    bool IsPlaying(SndDeviceSound* sound) override;
    void Release(SndDeviceSound* sound) override;
    void SetMaxEaxLevel(i32 level) override { m_maxEaxLevel = level; }
    void SetMaxHardwareSounds(u32) override {}
    void SetOutputOption(i32) override {}
    void Set3dSettings(float rolloff, float minFactor, float maxFactor, float defaultDistance) override;
    void ClearFailure() override {}
    void EndPlayback(SndDeviceSound*) override {}
    void Update() override {}
    void SetFrequency(SndDeviceSound* sound, u32 samplesPerSec) override;
    void UpdateListener(const Vec3& position, const Vec3& forward) override;
    void SetEnvironment(const SndEnvironment& environment) override;
    void SetPan(SndDeviceSound* sound, float pan) override;
    void SetPosition(SndDeviceSound* sound, const Vec3& position) override;
    void SetSoundEnvironment(SndDeviceSound* sound, const SndSoundEnvironment& environment) override;
    void SetVolume(SndDeviceSound* sound, i32 millibels) override;
    void Unlock(SndDeviceSound* sound, void* part1, u32 bytes1, void* part2, u32 bytes2, u32 written) override;

    // The source's OpenAL name, made on first need; false when none could be made.
    bool GetSource(COpenALSource* source);
    // Deletes the source's OpenAL source and drops its buffers.
    void DestroySource(COpenALSource* source);
    // Connects a new source's send to the room effect's slot.
    void AttachSend(u32 alSource);
    bool BindEfx();
    void UnbindEfx();

    void* m_device = nullptr;   // ALCdevice
    void* m_context = nullptr;  // ALCcontext
    i32 m_maxEaxLevel = 5;
    bool m_efx = false;
    OpenALEfxFunctions* m_efxFunctions = nullptr;
    u32 m_effectSlot = 0;  // auxiliary slot 0, holding the EAX reverb effect
    u32 m_effect = 0;
    u32 m_directFilter = 0;  // low-pass filters copied into sources
    u32 m_sendFilter = 0;
    // Until a start succeeds, and after one fails, the device has no better names.
    char m_deviceName[SND_DEVICE_NAME_CHARS] = "Unknown Device";
    char m_vendorName[SND_DEVICE_NAME_CHARS] = "Unknown Vendor";
    u32 m_soundCount = 0;
    float m_minDistanceFactor = 0.15f;
    float m_maxDistanceFactor = 15.0f;
    float m_defaultDistance = 600.0f;
    float m_rolloff = 1.0f;

    // The stream buffer pool, in the order its records were made.
    std::vector<COpenALQueuedBuffer*> m_queuedBuffers;
    std::unordered_map<u32, COpenALQueuedBuffer*> m_queuedByName;

    // Held by every operation: the decode thread and the game thread share
    // the context's error state and the pool.
    std::recursive_mutex m_lock;

    // Tests: a loopback device (stereo float, 44,100 Hz) in place of the default one.
    bool m_loopback = false;
};

using OpenALGuard = std::lock_guard<std::recursive_mutex>;

COpenALDevice* OpenALGetDevice();
// Keeps a name the library gave, cut to fit the buffer; none keeps the old one.
void OpenALTakeName(char (&name)[SND_DEVICE_NAME_CHARS], const char* fromLibrary);
COpenALSource* OpenALSourceOf(SndDeviceSound* sound);
