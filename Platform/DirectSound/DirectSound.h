// DirectSound 8 as far as the DirectSound sound device uses it: the device
// object, secondary and primary buffers, their 3D interfaces and the listener,
// the property sets of the EAX 2.0 to 5.0 room acoustics and the driver
// enumeration. Our own layer, written from what the device expects. On this
// system DirectSound is not available: DsLoad answers null, so no interface is
// ever made.
//
// Interfaces are reference-counted objects; every Query* hands out a new
// reference. A call may throw DsException, as a driver fault would.
#pragma once

#include "Base/Rtl/RtlTypes.h"

using DsResult = u32;
enum : u32 {
    DS_OK = 0,
    DSERR_GENERIC = 0x80004005,
    DSERR_NOINTERFACE = 0x80004002,
    DSERR_NODRIVER = 0x88780078,
    DSERR_BUFFERLOST = 0x88780096,
};
inline bool DsFailed(DsResult result) {
    return (result & 0x80000000u) != 0;
}

// What a driver fault raises inside a call.
struct DsException {
    u32 code;
};

struct DsGuid {
    u32 data1;
    u16 data2;
    u16 data3;
    u8 data4[8];
    bool operator==(const DsGuid&) const = default;
};

// The wave format as the buffers take it (18 bytes of fields).
struct DsWaveFormat {
    u16 formatTag;
    u16 channels;
    u32 samplesPerSec;
    u32 avgBytesPerSec;
    u16 blockAlign;
    u16 bitsPerSample;
    u16 extraSize;
};
constexpr u32 DS_WAVE_FORMAT_BYTES = 18;
constexpr u16 DS_WAVE_FORMAT_PCM = 1;

// Buffer descriptor: size says which form a driver reads, the long one with
// the 3D algorithm or the short one without.
struct DsBufferDesc {
    u32 size;
    u32 flags;  // DSBCAPS_*
    u32 bufferBytes;
    u32 reserved;
    const DsWaveFormat* format;
    DsGuid algorithm3d;
};
constexpr u32 DS_BUFFER_DESC_BYTES = 36;
constexpr u32 DS_BUFFER_DESC_SHORT_BYTES = 20;

struct DsBufferCaps {
    u32 size;
    u32 flags;
    u32 bufferBytes;
    u32 unlockTransferRate;
    u32 playCpuOverhead;
};

enum : u32 {
    DSBCAPS_PRIMARYBUFFER = 0x00000001,
    DSBCAPS_LOCHARDWARE = 0x00000004,
    DSBCAPS_LOCSOFTWARE = 0x00000008,
    DSBCAPS_CTRL3D = 0x00000010,
    DSBCAPS_CTRLFREQUENCY = 0x00000020,
    DSBCAPS_CTRLPAN = 0x00000040,
    DSBCAPS_CTRLVOLUME = 0x00000080,
    DSBCAPS_GLOBALFOCUS = 0x00008000,
    DSBCAPS_GETCURRENTPOSITION2 = 0x00010000,
    DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000,
};

enum : u32 {
    DSBPLAY_LOOPING = 0x00000001,
    DSBSTATUS_PLAYING = 0x00000001,
    DSSCL_NORMAL = 1,
    DSSCL_PRIORITY = 2,
    DS3D_IMMEDIATE = 0,
    DS3D_DEFERRED = 1,
    KSPROPERTY_SUPPORT_GET = 1,
    KSPROPERTY_SUPPORT_SET = 2,
};

// Speaker configurations (the low byte of GetSpeakerConfig).
enum : u32 {
    DSSPEAKER_HEADPHONE = 1,
    DSSPEAKER_MONO = 2,
    DSSPEAKER_QUAD = 3,
    DSSPEAKER_STEREO = 4,
    DSSPEAKER_SURROUND = 5,
    DSSPEAKER_5POINT1 = 6,
    DSSPEAKER_7POINT1 = 7,
    DSSPEAKER_7POINT1_SURROUND = 8,
    DSSPEAKER_5POINT1_SURROUND = 9,
};

constexpr i32 DSBVOLUME_MIN = -10000;
constexpr i32 DSBVOLUME_MAX = 0;

// Identifiers the device names.
constexpr DsGuid DS_GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr DsGuid DSDEVID_DEFAULT_PLAYBACK = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
constexpr DsGuid DS3DALG_NO_VIRTUALIZATION = {
    0xC241333F, 0x1C1B, 0x11D2, {0x94, 0xF5, 0x00, 0xC0, 0x4F, 0xC2, 0x8A, 0xCA}};
// Twelve zero bytes, then 0xC0: not the null identifier.
constexpr DsGuid DS3DALG_HRTF_DEFAULT = {0, 0, 0, {0, 0, 0, 0xC0, 0, 0, 0, 0}};

// EAX property sets.
constexpr DsGuid EAX20_LISTENER_PROPERTIES = {
    0x0306A6A8, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
constexpr DsGuid EAX20_BUFFER_PROPERTIES = {
    0x0306A6A7, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
constexpr DsGuid EAX30_LISTENER_PROPERTIES = {
    0xA8FA6882, 0xB476, 0x11D3, {0xBD, 0xB9, 0x00, 0xC0, 0xF0, 0x2D, 0xDF, 0x87}};
constexpr DsGuid EAX30_BUFFER_PROPERTIES = {
    0xA8FA6881, 0xB476, 0x11D3, {0xBD, 0xB9, 0x00, 0xC0, 0xF0, 0x2D, 0xDF, 0x87}};
constexpr DsGuid EAX40_CONTEXT = {0x1D4870AD, 0x0DEF, 0x43C0, {0xA4, 0x0C, 0x52, 0x36, 0x32, 0x29, 0x63, 0x42}};
constexpr DsGuid EAX40_FX_SLOTS[4] = {
    {0xC4D79F1E, 0xF1AC, 0x436B, {0xA8, 0x1D, 0xA7, 0x38, 0xE7, 0x04, 0x54, 0x69}},
    {0x08C00E96, 0x74BE, 0x4491, {0x93, 0xAA, 0xE8, 0xAD, 0x35, 0xA4, 0x91, 0x17}},
    {0x1D433B88, 0xF0F6, 0x4637, {0x91, 0x9F, 0x60, 0xE7, 0xE0, 0x6B, 0x5E, 0xDD}},
    {0xEFFF08EA, 0xC7D8, 0x44AB, {0x93, 0xAD, 0x6D, 0xBD, 0x5F, 0x91, 0x00, 0x64}},
};
constexpr DsGuid EAX40_SOURCE = {0x1B86B823, 0x22DF, 0x4EAE, {0x8B, 0x3C, 0x12, 0x78, 0xCE, 0x54, 0x42, 0x27}};
constexpr DsGuid EAX50_CONTEXT = {0x57E13437, 0xB932, 0x4AB2, {0xB8, 0xBD, 0x52, 0x66, 0xC1, 0xA8, 0x87, 0xEE}};
constexpr DsGuid EAX50_FX_SLOTS[4] = {
    {0x91F9590F, 0xC388, 0x407A, {0x84, 0xB0, 0x1B, 0xAE, 0x0E, 0xF7, 0x1A, 0xBC}},
    {0x8F5F7ACA, 0x9608, 0x4965, {0x81, 0x37, 0x82, 0x13, 0xC7, 0xB9, 0xD9, 0xDE}},
    {0x3C0F5252, 0x9834, 0x46F0, {0xA1, 0xD8, 0x5B, 0x95, 0xC4, 0xA0, 0x0A, 0x30}},
    {0xE2EB0EAA, 0xE806, 0x45E7, {0x9F, 0x86, 0x06, 0xC1, 0x57, 0x1A, 0x6F, 0xA3}},
};
constexpr DsGuid EAX50_SOURCE = {0x5EDF82F0, 0x24A7, 0x4F38, {0x8E, 0x64, 0x2F, 0x09, 0xCA, 0x05, 0xDE, 0xE1}};
// Property ids: all parameters of a listener, buffer, context or source; an
// effect slot's all-parameters id.
constexpr u32 EAX_PROPERTY_ALL = 1;
constexpr u32 EAX_FX_SLOT_PROPERTY_ALL = 0x10001;

// Listener properties of EAX 2.0 (56 bytes) and EAX 3.0 (112 bytes).
struct Eax2ListenerProps {
    i32 room, roomHF;
    float roomRolloffFactor, decayTime, decayHFRatio;
    i32 reflections;
    float reflectionsDelay;
    i32 reverb;
    float reverbDelay;
    u32 environment;
    float environmentSize, environmentDiffusion, airAbsorptionHF;
    u32 flags;
};
static_assert(sizeof(Eax2ListenerProps) == 56);
struct Eax3ListenerProps {
    u32 environment;
    float environmentSize, environmentDiffusion;
    i32 room, roomHF, roomLF;
    float decayTime, decayHFRatio, decayLFRatio;
    i32 reflections;
    float reflectionsDelay;
    float reflectionsPan[3];
    i32 reverb;
    float reverbDelay;
    float reverbPan[3];
    float echoTime, echoDepth, modulationTime, modulationDepth, airAbsorptionHF;
    float hfReference, lfReference, roomRolloffFactor;
    u32 flags;
};
static_assert(sizeof(Eax3ListenerProps) == 112);
// Buffer properties of EAX 2.0 (52 bytes) and EAX 3.0 (72 bytes).
struct Eax2BufferProps {
    i32 direct, directHF, room, roomHF;
    float roomRolloffFactor;
    i32 obstruction;
    float obstructionLFRatio;
    i32 occlusion;
    float occlusionLFRatio, occlusionRoomRatio;
    i32 outsideVolumeHF;
    float airAbsorptionFactor;
    u32 flags;
};
static_assert(sizeof(Eax2BufferProps) == 52);
struct Eax3BufferProps {
    i32 direct, directHF, room, roomHF, obstruction;
    float obstructionLFRatio;
    i32 occlusion;
    float occlusionLFRatio, occlusionRoomRatio, occlusionDirectRatio;
    i32 exclusion;
    float exclusionLFRatio;
    i32 outsideVolumeHF;
    float dopplerFactor, rolloffFactor, roomRolloffFactor, airAbsorptionFactor;
    u32 flags;
};
static_assert(sizeof(Eax3BufferProps) == 72);
enum : u32 {
    EAX_LISTENER_FLAG_DECAY_HF_LIMIT = 0x20,
    EAX_BUFFER_FLAGS_AUTO = 0x7,  // direct HF, room and room HF automatic
};

class DsUnknown {
public:
    virtual u32 AddRef() = 0;
    // The references left.
    virtual u32 Release() = 0;

protected:
    ~DsUnknown() = default;
};

class DsPropertySet : public DsUnknown {
public:
    virtual DsResult QuerySupport(const DsGuid& set, u32 id, u32* support) = 0;
    virtual DsResult Set(const DsGuid& set, u32 id, void* instance, u32 instanceBytes, void* data, u32 dataBytes) = 0;

protected:
    ~DsPropertySet() = default;
};

class Ds3dBuffer : public DsUnknown {
public:
    virtual DsResult SetMinDistance(float distance, u32 apply) = 0;
    virtual DsResult SetMaxDistance(float distance, u32 apply) = 0;
    virtual DsResult SetPosition(float x, float y, float z, u32 apply) = 0;

protected:
    ~Ds3dBuffer() = default;
};

class Ds3dListener : public DsUnknown {
public:
    virtual DsResult SetDistanceFactor(float metresPerUnit, u32 apply) = 0;
    virtual DsResult SetRolloffFactor(float rolloff, u32 apply) = 0;
    virtual DsResult SetPosition(float x, float y, float z, u32 apply) = 0;
    virtual DsResult SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                                    u32 apply) = 0;
    virtual DsResult CommitDeferredSettings() = 0;

protected:
    ~Ds3dListener() = default;
};

// A primary or secondary buffer; the eighth version's interface is a second
// reference got with QueryBuffer8.
class DsBuffer : public DsUnknown {
public:
    virtual DsResult GetCaps(DsBufferCaps* caps) = 0;
    virtual DsResult GetFormat(DsWaveFormat* format, u32 bytes, u32* written) = 0;
    virtual DsResult GetCurrentPosition(u32* play, u32* write) = 0;
    virtual DsResult GetStatus(u32* status) = 0;
    virtual DsResult Lock(u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2, u32* bytes2,
                          u32 flags) = 0;
    virtual DsResult Unlock(void* part1, u32 bytes1, void* part2, u32 bytes2) = 0;
    virtual DsResult Play(u32 reserved, u32 priority, u32 flags) = 0;
    virtual DsResult Restore() = 0;
    virtual DsResult SetFormat(const DsWaveFormat* format) = 0;
    virtual DsResult SetVolume(i32 volume) = 0;
    virtual DsResult SetPan(i32 pan) = 0;
    virtual DsResult SetFrequency(u32 hertz) = 0;
    virtual DsResult QueryBuffer8(DsBuffer** out) = 0;
    virtual DsResult Query3dBuffer(Ds3dBuffer** out) = 0;
    virtual DsResult QueryListener(Ds3dListener** out) = 0;
    virtual DsResult QueryPropertySet(DsPropertySet** out) = 0;

protected:
    ~DsBuffer() = default;
};

class DsDirectSound8 : public DsUnknown {
public:
    virtual DsResult CreateSoundBuffer(const DsBufferDesc* desc, DsBuffer** out) = 0;
    virtual DsResult DuplicateSoundBuffer(DsBuffer* source, DsBuffer** out) = 0;
    virtual DsResult GetSpeakerConfig(u32* config) = 0;
    virtual DsResult SetSpeakerConfig(u32 config) = 0;
    virtual DsResult SetCooperativeLevel(void* window, u32 level) = 0;

protected:
    ~DsDirectSound8() = default;
};

// The loaded library.
struct DsModule;

// One playback device of the enumeration; any field may be null.
struct DsDeviceEntry {
    const DsGuid* id;
    const char* description;
    const char* module;
    void* context;
};
// The version resource of a driver file: the file version's two words and,
// when the resource lists US English in UTF-16, the company name.
struct DsDriverVersion {
    u32 versionMs;
    u32 versionLs;
    bool hasCompany;
    char company[256];
};

// Null when the library cannot be loaded.
DsModule* DsLoad();
void DsUnload(DsModule* module);
// DirectSoundCreate8 for the device (null: the default device).
DsResult DsCreate8(DsModule* module, const DsGuid* device, DsDirectSound8** out);
// False when the library has no enumeration export.
bool DsHasEnumerate(DsModule* module);
// Calls proc once per device until it answers false; failure when the
// enumeration could not run.
DsResult DsEnumerate(DsModule* module, bool (*proc)(const DsDeviceEntry& entry, void* arg), void* arg);
// Resolves a default-device identifier to the device's own; false when the
// library has no such export or it fails.
bool DsGetDeviceId(DsModule* module, const DsGuid& in, DsGuid* out);
// The version resource of the driver file of that module name in the
// system's driver folder; false without a readable resource of 1 to 8192
// bytes.
bool DsGetDriverVersion(const char* moduleName, DsDriverVersion* out);
