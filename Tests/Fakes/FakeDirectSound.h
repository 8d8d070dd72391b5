// Scriptable fake of DirectSound 8 (Platform/DirectSound/DirectSound.h): a
// device with a number of hardware voices, descriptors it refuses, EAX
// property sets it supports, failures and driver faults on chosen calls, and
// a driver enumeration. Every interface call is recorded as text, and every
// buffer it made stays readable (with its reference count) until the reset.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/DirectSound/DirectSound.h"

struct FakeDsPropertyCall {
    DsGuid set;
    u32 id;
    std::vector<u8> data;
};

class FakeDsBuffer;

struct FakeDsSupport {
    DsGuid set;
    u32 id;
    u32 bits;
};

struct FakeDirectSound {
    // Script.
    bool loads = true;
    DsResult createResult = DS_OK;  // DsCreate8
    u32 speakerConfig = DSSPEAKER_STEREO;
    DsResult priorityResult = DS_OK;  // SetCooperativeLevel(DSSCL_PRIORITY)
    bool acceptsLongDesc = true;      // a 36-byte descriptor
    bool primary3d = true;            // a primary buffer with DSBCAPS_CTRL3D
    bool primary = true;              // a primary buffer at all
    bool hasListener = true;
    u32 voices3d = 0;  // hardware buffers with DSBCAPS_CTRL3D that can be alive
    u32 voices2d = 0;  // the others in hardware
    bool hardwarePropertySets = true;  // hardware buffers answer QueryPropertySet
    std::vector<FakeDsSupport> support;
    // Results answered by name ("CreateSoundBuffer", "DuplicateSoundBuffer",
    // "QueryBuffer8", "Play", "GetStatus", "Lock", "Unlock", "Set",
    // "GetCurrentPosition") for secondary buffers; DS_OK when absent.
    std::map<std::string, DsResult> results;
    u32 lostLocks = 0;        // the next Locks answer DSERR_BUFFERLOST
    u32 commitThrows = 0;     // the next CommitDeferredSettings throw
    std::string throwOn;      // a call whose recorded text starts so throws
    bool hasEnumerate = true;
    std::vector<DsDeviceEntry> devices;
    DsGuid defaultDevice = {};  // what GetDeviceID answers for the default playback device
    std::map<std::string, DsDriverVersion> driverVersions;  // by module name

    // What the device did.
    std::vector<std::string> calls;
    std::vector<DsBufferDesc> descs;  // every CreateSoundBuffer, format copied below
    std::vector<DsWaveFormat> descFormats;
    std::vector<FakeDsPropertyCall> propertySets;
    void* window = nullptr;
    u32 cooperativeLevel = 0;
    u32 setSpeakerConfig = 0;
    float distanceFactor = 0, rolloff = 0;
    float listener[9] = {};  // position, front, top
    bool loaded = false;
    u32 deviceRefs = 0;
    std::vector<std::unique_ptr<FakeDsBuffer>> buffers;
    FakeDsBuffer* primaryBuffer = nullptr;
};
// The script every call reads; reset it with FakeDsReset().
FakeDirectSound& FakeDsGet();
void FakeDsReset();
// Supports the property sets of that EAX level (2 to 5) with both bits.
void FakeDsSupportEax(i32 level);
// The calls whose text starts with prefix.
std::vector<std::string> FakeDsCalls(const std::string& prefix);
// The fake buffer behind a handle the device gave out.
FakeDsBuffer* FakeDsBufferOf(const void* handle);

class FakeDsBuffer final : public DsBuffer, public Ds3dBuffer, public DsPropertySet {
public:
    u32 refs = 1;
    u32 flags = 0;
    DsWaveFormat format = {};
    std::vector<u8> data;
    DsGuid algorithm = {};
    i32 volume = 0, pan = 0;
    u32 frequency = 0;
    u32 playFlags = 0;
    bool playing = false;
    u32 playCursor = 0;
    float position[3] = {};
    float minDistance = 0, maxDistance = 0;
    FakeDsBuffer* sharedWith = nullptr;  // a software duplicate's source
    bool primary = false;
    bool alive() const { return refs > 0; }

    u32 AddRef() override;
    u32 Release() override;
    DsResult GetCaps(DsBufferCaps* caps) override;
    DsResult GetFormat(DsWaveFormat* format, u32 bytes, u32* written) override;
    DsResult GetCurrentPosition(u32* play, u32* write) override;
    DsResult GetStatus(u32* status) override;
    DsResult Lock(u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2, u32* bytes2, u32 flags) override;
    DsResult Unlock(void* part1, u32 bytes1, void* part2, u32 bytes2) override;
    DsResult Play(u32 reserved, u32 priority, u32 flags) override;
    DsResult Restore() override;
    DsResult SetFormat(const DsWaveFormat* format) override;
    DsResult SetVolume(i32 volume) override;
    DsResult SetPan(i32 pan) override;
    DsResult SetFrequency(u32 hertz) override;
    DsResult QueryBuffer8(DsBuffer** out) override;
    DsResult Query3dBuffer(Ds3dBuffer** out) override;
    DsResult QueryListener(Ds3dListener** out) override;
    DsResult QueryPropertySet(DsPropertySet** out) override;
    DsResult SetMinDistance(float distance, u32 apply) override;
    DsResult SetMaxDistance(float distance, u32 apply) override;
    DsResult SetPosition(float x, float y, float z, u32 apply) override;
    DsResult QuerySupport(const DsGuid& set, u32 id, u32* support) override;
    DsResult Set(const DsGuid& set, u32 id, void* instance, u32 instanceBytes, void* data, u32 dataBytes) override;
};
