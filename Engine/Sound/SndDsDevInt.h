// The DirectSound device's object and state, shared by its source files.
#pragma once

#include <atomic>

#include "Engine/Sound/SndDsDev.h"
#include "Platform/DirectSound/DirectSound.h"

// Hardware modes of SndGetHardwareMode.
enum : i32 {
    // Streams are created in hardware only in this mode. DuplicateSound then answers null when no
    // hardware copy can be made and does not share a software buffer.
    DS_HARDWARE_ALL = 0,
    // Only sounds with 3D control are copied into hardware; the others share their source's data.
    DS_HARDWARE_3D_ONLY = 1,
    // DuplicateSound goes straight to sharing and tries no hardware copy.
    DS_HARDWARE_NEVER = 2,
};

// What Start builds and Shutdown takes down, together with results that outlive a start, such as
// the names. There is one object of it, reached through DsState. An interface pointer is null
// whenever its part is absent, and the methods test for that.
struct DsDevState {
    DsDirectSound8* dsound = nullptr;
    DsModule* module = nullptr;
    DsBuffer* primary = nullptr;
    Ds3dListener* listener = nullptr;
    DsBuffer* eaxBuffer = nullptr;
    DsPropertySet* eaxProps = nullptr;
    // The record size this DirectSound accepts; Start sets the long one and CreatePrimary may
    // replace it with the short one.
    u32 bufferDescSize = DS_BUFFER_DESC_BYTES;
    // Stays set until ClearFailure, however many later calls succeed. Play also skips its 3D setup
    // while it is set.
    std::atomic<bool> failed{false};
    // The level found on the card within the configured maximum, 0 or 2 to 5.
    i32 eaxLevel = 0;
    // The level whose records are sent: 0, 2 or 3. It falls to 0 when the card refuses the
    // listener's acoustics, while eaxLevel keeps its value.
    i32 eaxLevelInUse = 0;
    i32 deviceCount = 0;
    u32 channels2d = 0;
    u32 channels3d = 0;
    char deviceName[SND_DEVICE_NAME_CHARS] = "Unknown Device";
    char vendorName[SND_DEVICE_NAME_CHARS] = "Unknown Vendor";
    // Changed by the decode thread's streams and the game thread's copies.
    std::atomic<u32> hardwareSounds{0};
    i32 speakerMode = 0;
    // Read only by Start, so a change takes effect at the next Initialize.
    i32 forceStereo = 0;
    bool enumerated = false;
    u32 commitExceptions = 0;
};
DsDevState& DsState();

// The object itself holds only settings; everything tied to a running DirectSound lives in
// DsState.
class DsDevice final : public CSoundDevice {
public:
    void AddRef(SndDeviceSound* sound) override;
    SndDeviceSound* CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void* data) override;
    void Shutdown() override;
    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override;
    bool HasFailed() override { return DsState().failed; }
    u32 GetSoundCount() override { return DsState().hardwareSounds; }
    // The pointer leads into the shared state, so its text changes if DescribeDriver fills in the
    // name later.
    const char* GetDeviceName() override { return DsState().deviceName; }
    i32 GetEaxLevel() override { return DsState().eaxLevel; }
    u32 GetMaxChannels() override { return DsState().channels2d; }
    u32 GetMax3dChannels() override { return DsState().channels3d; }
    bool GetPlayPosition(SndDeviceSound* sound, u32* position) override;
    i32 GetSpeakerMode() override { return DsState().speakerMode; }
    const char* GetVendorName() override { return DsState().vendorName; }
    i32 Initialize() override;
    bool Lock(SndDeviceSound* sound, u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
              u32* bytes2) override;
    void Play(const SndPlayInfo& info, const SndFormat& format, SndDeviceSound* sound) override;
    bool IsPlaying(SndDeviceSound* sound) override;
    void Release(SndDeviceSound* sound) override;
    // Start applies the maximum, so it must be set before Initialize to have an effect.
    void SetMaxEaxLevel(i32 level) override { m_maxEaxLevel = level; }
    void SetMaxHardwareSounds(u32 count) override { m_maxHardwareSounds = count; }
    void SetOutputOption(i32 option) override { DsState().forceStereo = option; }
    void Set3dSettings(float rolloff, float minFactor, float maxFactor, float defaultDistance) override;
    void ClearFailure() override { DsState().failed = false; }
    void EndPlayback(SndDeviceSound* sound) override;
    // Nothing to advance, since DirectSound moves its buffers forward by itself.
    void Update() override {}
    void SetFrequency(SndDeviceSound* sound, u32 samplesPerSec) override;
    void UpdateListener(const Vec3& position, const Vec3& forward) override;
    void SetEnvironment(const SndEnvironment& environment) override;
    void SetPan(SndDeviceSound* sound, float pan) override;
    void SetPosition(SndDeviceSound* sound, const Vec3& position) override;
    void SetSoundEnvironment(SndDeviceSound* sound, const SndSoundEnvironment& environment) override;
    void SetVolume(SndDeviceSound* sound, i32 millibels) override;
    void Unlock(SndDeviceSound* sound, void* part1, u32 bytes1, void* part2, u32 bytes2, u32 written) override;

private:
    const char* Start();
    bool CreatePrimary(u32 flags);
    u32 CountVoices(bool check3D, bool check2D);
    void MakeEaxBuffer();
    i32 FindEaxLevel();
    void DescribeDriver();
    DsBuffer* HardwareCopy(DsBuffer* source, const DsBufferCaps& caps);

    i32 m_maxEaxLevel = 5;
    float m_minDistanceFactor = 0.15f;
    float m_maxDistanceFactor = 15.0f;
    // Used when a sound brings no distance of its own. With the default factors, 600 gives a
    // minimum distance of 90 and a maximum of 9000.
    float m_defaultDistance = 600.0f;
    float m_rolloff = 1.0f;
    // Limits copies, not streams: DuplicateSound compares the count with it, while a hardware
    // stream raises the count without being refused.
    u32 m_maxHardwareSounds = 256;
};

// A handle of this device is its buffer.
inline DsBuffer* DsBufferOf(SndDeviceSound* sound) {
    // No object of the device's own stands behind a handle, so its reference count is the buffer's
    // own, and a handle from another device must never come here.
    return reinterpret_cast<DsBuffer*>(sound);
}
inline SndDeviceSound* DsSoundOf(DsBuffer* buffer) {
    return reinterpret_cast<SndDeviceSound*>(buffer);
}
// Creates a buffer and keeps its eighth-version interface; the result of the
// failing step, or DS_OK.
DsResult DsCreateBuffer8(const DsBufferDesc& desc, DsBuffer** out);
