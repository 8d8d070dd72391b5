// The DirectSound device's start, shutdown and per-buffer operations. The
// device keeps no lock: DirectSound itself is safe from both threads.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlLog.h"
#include "SndDsDevInt.h"
#include "SndKitDevInt.h"

namespace {

// Starts and stops DirectSound and carries out the operations on single buffers. Initialize runs
// Start, which builds the shared DsState step by step: module, DirectSound object, primary buffer,
// listener, voice counts, EAX. When a step gives a reason for failure, Initialize logs it and lets
// Shutdown release whatever was built. A sound handle is itself a buffer pointer, so the per-sound
// methods convert it and call DirectSound directly. 3D changes made as deferred wait for the
// commit in UpdateListener, and a missing driver or repeated commit exceptions set the failed flag
// that HasFailed reports.
constexpr u32 VOICE_LIST_MAX = 256;
// The trial buffers are never filled or played, so they only need to be large enough to be
// created.
constexpr u32 TRIAL_BYTES = 16;
// Requiring hardware is what makes the count work: creation fails once the card has no free voice,
// where it would otherwise fall back to software.
constexpr u32 TRIAL_3D_FLAGS = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY |
                               DSBCAPS_CTRL3D | DSBCAPS_LOCHARDWARE;
// Pan takes the place of 3D here because DirectSound does not allow both controls on one buffer.
constexpr u32 TRIAL_2D_FLAGS = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY |
                               DSBCAPS_CTRLPAN | DSBCAPS_LOCHARDWARE;
// The derived fields must agree with each other: 16 bits in one channel give blocks of 2 bytes,
// and 44100 of them make 88200 bytes per second. The stereo format below doubles both.
constexpr DsWaveFormat MONO_FORMAT = {DS_WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
constexpr DsWaveFormat PRIMARY_FORMAT = {DS_WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
constexpr u32 LISTENER_EXCEPTIONS_IGNORED = 1;

DsDevice s_dsDevice;


template <class T>
void ReleaseAndForget(T*& object) {
    if (object)
        object->Release();
    // Forgetting the pointer makes a second release harmless, which lets Shutdown run after a
    // start that stopped halfway.
    object = nullptr;
}

i32 SpeakerModeOfConfig(u32 config) {
    // DirectSound packs the speaker geometry into the higher bits, so only the low byte names the
    // layout. Layouts not listed, stereo among them, answer 0.
    switch (config & 0xFF) {
        case DSSPEAKER_QUAD:
            return 1;
        case DSSPEAKER_SURROUND:
            return 2;
        case DSSPEAKER_5POINT1:
            return 3;
        case DSSPEAKER_7POINT1:
            return 4;
        default:
            return 0;
    }
}

DsBuffer* Checked(SndDeviceSound* sound) {
    DsBuffer* dsb = DsBufferOf(sound);
    ASSERTMSG(dsb, "dsb");
    return dsb;
}

// The text of the driver description while the enumeration runs.
struct DriverReport {
    std::string text;
    DsModule* module;
};

void Append(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* text, const char* format, ...) {
    char line[1024];
    va_list list;
    va_start(list, format);
    // Text beyond 1023 characters is cut, and the line is always terminated.
    std::vsnprintf(line, sizeof(line), format, list);
    va_end(list);
    // A piece that would bring the report to the limit is dropped whole, so the text never ends in
    // the middle of an entry.
    if (text->size() + std::char_traits<char>::length(line) < SND_REPORT_CHARS)
        *text += line;
}

bool DescribeEntry(const DsDeviceEntry& entry, void* arg) {
    auto* report = static_cast<DriverReport*>(arg);
    // True asks for the next entry; one incomplete entry must not end the enumeration.
    if (!entry.id || !entry.description || !entry.module || !entry.context)
        return true;
    // Counted before the default device is singled out, so the total covers every complete entry
    // while the text describes only the default one.
    ++DsState().deviceCount;
    DsGuid defaultId;
    if (!DsGetDeviceId(report->module, DSDEVID_DEFAULT_PLAYBACK, &defaultId) || !(*entry.id == defaultId))
        return true;
    DsDriverVersion version{};
    if (!DsGetDriverVersion(entry.module, &version))
        return true;
    Append(&report->text,
           "Description  = %s\r\nModule       = %s\r\nVersion (MS) = 0x%08x\r\nVersion (LS) = 0x%08x\r\n",
           entry.description, entry.module, version.versionMs, version.versionLs);
    StrCopyA(DsState().deviceName, entry.description, SND_DEVICE_NAME_CHARS);
    if (version.hasCompany) {
        // The company text is terminated by force before it is printed and copied as a string.
        version.company[sizeof(version.company) - 1] = 0;
        Append(&report->text, "Company      = %s\r\n", version.company);
        StrCopyA(DsState().vendorName, version.company, SND_DEVICE_NAME_CHARS);
    }
    return true;
}

}  // namespace

DsDevState& DsState() {
    // Built on the first call, so the order in which static objects of different files start does
    // not matter.
    static DsDevState s_state;
    return s_state;
}

CSoundDevice* SndGetDsDevice() {
    return &s_dsDevice;
}

bool DsDevice::CreatePrimary(u32 flags) {
    DsDevState& s = DsState();
    // DirectSound wants size 0 and no format for a primary buffer; its format is set later through
    // SetFormat.
    DsBufferDesc desc = {DS_BUFFER_DESC_BYTES, flags, 0, 0, nullptr, DS_GUID_NULL};
    if (!DsFailed(s.dsound->CreateSoundBuffer(&desc, &s.primary)))
        return true;
    // An older DirectSound knows only the shorter record, without the 3D algorithm at its end, and
    // refuses the longer one.
    desc.size = DS_BUFFER_DESC_SHORT_BYTES;
    if (DsFailed(s.dsound->CreateSoundBuffer(&desc, &s.primary))) {
        s.primary = nullptr;
        return false;
    }
    // Remembered because each buffer created later must use the size that this DirectSound
    // accepts.
    s.bufferDescSize = DS_BUFFER_DESC_SHORT_BYTES;
    return true;
}

u32 DsDevice::CountVoices(bool check3D, bool check2D) {
    ASSERTMSG(check3D || check2D, "check3D || check2D");
    // The trial buffers are held until the counting is over. Releasing one earlier would free its
    // voice, and the next trial would succeed again.
    std::vector<DsBuffer*> buffers3d, buffers2d;
    auto trial = [](u32 flags, std::vector<DsBuffer*>* list) {
        const DsBufferDesc desc = {DsState().bufferDescSize, flags, TRIAL_BYTES, 0, &MONO_FORMAT, DS_GUID_NULL};
        DsBuffer* buffer = nullptr;
        if (DsFailed(DsCreateBuffer8(desc, &buffer)))
            return false;
        list->push_back(buffer);
        // Ends the count at 256 for drivers that never refuse. On a card with 32 voices the 33rd
        // trial fails and the answer is 32.
        return list->size() < VOICE_LIST_MAX;
    };
    while (check3D || check2D) {
        if (check3D)
            check3D = trial(TRIAL_3D_FLAGS, &buffers3d);
        if (check2D)
            check2D = trial(TRIAL_2D_FLAGS, &buffers2d);
    }
    for (DsBuffer* buffer : buffers3d)
        buffer->Release();
    for (DsBuffer* buffer : buffers2d)
        buffer->Release();
    return (u32)(buffers3d.size() + buffers2d.size());
}

void DsDevice::MakeEaxBuffer() {
    DsDevState& s = DsState();
    const DsBufferDesc desc = {s.bufferDescSize, DSBCAPS_LOCHARDWARE | DSBCAPS_CTRL3D, TRIAL_BYTES, 0, &MONO_FORMAT,
                               DS_GUID_NULL};
    if (DsFailed(DsCreateBuffer8(desc, &s.eaxBuffer)))
        return;
    // Both or neither are kept: SetEnvironment relies on a property set always having its buffer
    // beside it.
    if (DsFailed(s.eaxBuffer->QueryPropertySet(&s.eaxProps)) || !s.eaxProps) {
        s.eaxProps = nullptr;
        ReleaseAndForget(s.eaxBuffer);
    }
}

i32 DsDevice::FindEaxLevel() {
    DsDevState& s = DsState();
    if (!s.dsound || !s.eaxProps)
        return 0;
    // A property counts only if it can be both read and written; a driver that offers one of the
    // two is treated as lacking it.
    auto supported = [&s](const DsGuid& set, u32 id) {
        u32 support = 0;
        const u32 both = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
        return !DsFailed(s.eaxProps->QuerySupport(set, id, &support)) && (support & both) == both;
    };
    // Levels 4 and 5 need the context, all four effect slots and the source; one missing slot
    // rejects the level.
    auto contextLevel = [&](const DsGuid& context, const DsGuid (&slots)[4], const DsGuid& source) {
        if (!supported(context, EAX_PROPERTY_ALL))
            return false;
        for (const DsGuid& slot : slots)
            if (!supported(slot, EAX_FX_SLOT_PROPERTY_ALL))
                return false;
        return supported(source, EAX_PROPERTY_ALL);
    };
    // Levels are tried from the highest down, and one above the configured maximum is passed over.
    // A card with everything and a maximum of 2 gives 2.
    if (contextLevel(EAX50_CONTEXT, EAX50_FX_SLOTS, EAX50_SOURCE) && m_maxEaxLevel >= 5)
        return 5;
    if (contextLevel(EAX40_CONTEXT, EAX40_FX_SLOTS, EAX40_SOURCE) && m_maxEaxLevel >= 4)
        return 4;
    if (supported(EAX30_LISTENER_PROPERTIES, EAX_PROPERTY_ALL) && supported(EAX30_BUFFER_PROPERTIES, EAX_PROPERTY_ALL) &&
        m_maxEaxLevel >= 3)
        return 3;
    if (supported(EAX20_LISTENER_PROPERTIES, EAX_PROPERTY_ALL) && supported(EAX20_BUFFER_PROPERTIES, EAX_PROPERTY_ALL) &&
        m_maxEaxLevel >= 2)
        return 2;
    return 0;
}

void DsDevice::DescribeDriver() {
    DsDevState& s = DsState();
    if (s.enumerated)
        return;
    // Set before the work, so a failed enumeration is not tried again at a later start.
    s.enumerated = true;
    if (!DsHasEnumerate(s.module))
        return;
    DriverReport report = {std::string(), s.module};
    report.text.reserve(SND_REPORT_CHARS);
    // These names stand if the enumeration fails or the default device has no readable version.
    StrCopyA(s.deviceName, "Unknown Device", SND_DEVICE_NAME_CHARS);
    StrCopyA(s.vendorName, "Unknown Vendor", SND_DEVICE_NAME_CHARS);
    if (DsFailed(DsEnumerate(s.module, DescribeEntry, &report)))
        return;
    // Start calls this after counting voices and finding the EAX level, since those values are
    // printed here.
    Append(&report.text, "3D channels  = %i\r\n2D channels  = %i\r\nEAX support  = %s\r\nDevice count = %i\r\n",
           (int)s.channels3d, (int)s.channels2d, SND_EAX_NAMES[std::clamp(s.eaxLevel, 0, 5)], s.deviceCount);
    ErrReportAddSection("DirectSound Device Info", report.text.c_str());
}

// The steps of the start; the reason of a failure, or null.
const char* DsDevice::Start() {
    DsDevState& s = DsState();
    s.deviceCount = 0;
    s.hardwareSounds = 0;
    // DirectSound needs a window for its cooperative level, so this is checked before anything is
    // loaded.
    void* window = SndGetWindow();
    if (!window)
        return "no window";
    s.module = DsLoad();
    if (!s.module)
        return "DirectSound is not available";
    if (DsFailed(DsCreate8(s.module, nullptr, &s.dsound)) || !s.dsound) {
        s.dsound = nullptr;
        return "no DirectSound object";
    }
    s.bufferDescSize = DS_BUFFER_DESC_BYTES;

    u32 config = 0;
    // The result is not checked: config stays 0 on failure, which gives speaker mode 0. It is read
    // before stereo is forced, so the mode tells what the system was set to.
    s.dsound->GetSpeakerConfig(&config);
    s.speakerMode = SpeakerModeOfConfig(config);
    if (s.forceStereo)
        s.dsound->SetSpeakerConfig(DSSPEAKER_STEREO);
    const bool priority = !DsFailed(s.dsound->SetCooperativeLevel(window, DSSCL_PRIORITY));
    // Normal level still plays sound, but the primary format cannot be changed at it, which is why
    // SetFormat below depends on priority.
    if (!priority)
        s.dsound->SetCooperativeLevel(window, DSSCL_NORMAL);

    const bool primary3d = CreatePrimary(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D);
    if (!primary3d && !CreatePrimary(DSBCAPS_PRIMARYBUFFER))
        return "no primary buffer";
    // A missing listener does not fail the start. Sounds are then made without 3D control, and the
    // 3D operations return early.
    if (primary3d && (DsFailed(s.primary->QueryListener(&s.listener)) || !s.listener))
        s.listener = nullptr;
    if (s.listener) {
        s.listener->SetDistanceFactor(SND_WORLD_METRES, DS3D_DEFERRED);
        s.listener->SetRolloffFactor(m_rolloff, DS3D_DEFERRED);
    }
    if (priority)
        s.primary->SetFormat(&PRIMARY_FORMAT);
    // The primary buffer is kept running so that the mixer does not stop and start between sounds.
    s.primary->Play(0, 0, DSBPLAY_LOOPING);

    // Each call releases its trials before it returns, so the 2D count starts with the voices free
    // again. The EAX buffer comes afterwards because it keeps a hardware voice.
    s.channels3d = CountVoices(true, false);
    s.channels2d = CountVoices(false, true);
    MakeEaxBuffer();
    s.eaxLevel = FindEaxLevel();
    DescribeDriver();
    // Only the EAX 2 and 3 records are ever sent, so a card of level 5 with a maximum of 5 runs at
    // 3, while eaxLevel still reports 5.
    s.eaxLevelInUse = std::min({s.eaxLevel, m_maxEaxLevel, 3});
    return nullptr;
}

i32 DsDevice::Initialize() {
    DsDevState& s = DsState();
    const char* failure = nullptr;
    try {
        failure = Start();
    } catch (...) {
        // A driver fault leaves its objects in an unknown state: forget them.
        LogMsgA(LOG_ERROR, "DirectSound initialization exception caught");
        // Nothing is released here, since Release would call into the driver that just faulted.
        s.dsound = nullptr;
        s.module = nullptr;
        s.primary = nullptr;
        s.listener = nullptr;
        s.eaxBuffer = nullptr;
        s.eaxProps = nullptr;
        return 0;
    }
    if (!failure)
        return 1;
    LogMsgA(LOG_PERF, "DsDevice::Initialize() failed: %s", failure);
    Shutdown();
    return 0;
}

void DsDevice::Shutdown() {
    DsDevState& s = DsState();
    // What was created through the DirectSound object goes before it, and the module is unloaded
    // last, after the final call into it. Sounds still held by callers are not released here.
    ReleaseAndForget(s.eaxBuffer);
    ReleaseAndForget(s.eaxProps);
    ReleaseAndForget(s.listener);
    ReleaseAndForget(s.primary);
    ReleaseAndForget(s.dsound);
    if (s.module)
        DsUnload(s.module);
    s.module = nullptr;
}

void DsDevice::AddRef(SndDeviceSound* sound) {
    Checked(sound)->AddRef();
}

bool DsDevice::GetPlayPosition(SndDeviceSound* sound, u32* position) {
    return !DsFailed(DsBufferOf(sound)->GetCurrentPosition(position, nullptr));
}

bool DsDevice::Lock(SndDeviceSound* sound, u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
                    u32* bytes2) {
    DsBuffer* dsb = DsBufferOf(sound);
    DsResult result = dsb->Lock(offset, bytes, part1, bytes1, part2, bytes2, 0);
    // Restore gives the buffer its memory back but not its contents. The lock is tried once more,
    // and if Restore failed, this second result tells the caller.
    if (result == DSERR_BUFFERLOST) {
        dsb->Restore();
        result = dsb->Lock(offset, bytes, part1, bytes1, part2, bytes2, 0);
    }
    return !DsFailed(result);
}

bool DsDevice::IsPlaying(SndDeviceSound* sound) {
    u32 status = 0;
    const DsResult result = Checked(sound)->GetStatus(&status);
    if (result == DSERR_NODRIVER)
        DsState().failed = true;
    // A failed query reads as not playing.
    return !DsFailed(result) && (status & DSBSTATUS_PLAYING);
}

void DsDevice::Release(SndDeviceSound* sound) {
    DsBuffer* dsb = Checked(sound);
    DsBufferCaps caps = {sizeof(DsBufferCaps), 0, 0, 0, 0};
    // The flags must be read first, because the last Release may destroy the buffer.
    const bool known = !DsFailed(dsb->GetCaps(&caps));
    // Mirrors the increments in CreateSound and HardwareCopy: only the last reference to a
    // hardware buffer gives its place back.
    if (dsb->Release() == 0 && known && (caps.flags & DSBCAPS_LOCHARDWARE))
        --DsState().hardwareSounds;
}

void DsDevice::Set3dSettings(float rolloff, float minFactor, float maxFactor, float defaultDistance) {
    // Kept for Start, which applies it to each new listener. The distance values are read by Play,
    // so sounds already playing keep their old range.
    m_rolloff = rolloff;
    m_minDistanceFactor = minFactor;
    m_maxDistanceFactor = maxFactor;
    m_defaultDistance = defaultDistance;
    if (DsState().listener)
        DsState().listener->SetRolloffFactor(rolloff, DS3D_IMMEDIATE);
}

void DsDevice::EndPlayback(SndDeviceSound* sound) {
    // Playing a running buffer again without the loop flag does not restart it; it runs on to its
    // end and then stops.
    Checked(sound)->Play(0, 0, 0);
}

void DsDevice::SetFrequency(SndDeviceSound* sound, u32 samplesPerSec) {
    Checked(sound)->SetFrequency(samplesPerSec);
}

void DsDevice::SetPan(SndDeviceSound* sound, float pan) {
    // Maps -1 to 1 onto DirectSound's -10000 to 10000, in hundredths of a decibel: a pan of 0.5
    // gives 5000.
    Checked(sound)->SetPan((i32)(pan * 20000.0f * 0.5f));
}

void DsDevice::SetPosition(SndDeviceSound* sound, const Vec3& position) {
    DsBuffer* dsb = Checked(sound);
    if (!DsState().listener)
        return;
    Ds3dBuffer* buffer3d = nullptr;
    if (DsFailed(dsb->Query3dBuffer(&buffer3d)) || !buffer3d)
        return;
    // Deferred, so the move is heard together with other changes at the next commit in
    // UpdateListener.
    buffer3d->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED);
    // The query added a reference; without this release the buffer would never be freed.
    buffer3d->Release();
}

void DsDevice::SetVolume(SndDeviceSound* sound, i32 millibels) {
    DsBuffer* dsb = Checked(sound);
    ASSERTMSG(millibels <= DSBVOLUME_MAX, "volume <= DSBVOLUME_MAX");
    // DirectSound refuses values under its minimum, so anything quieter is raised to it. The upper
    // end is only asserted.
    dsb->SetVolume(std::max(millibels, DSBVOLUME_MIN));
}

void DsDevice::Unlock(SndDeviceSound* sound, void* part1, u32 bytes1, void* part2, u32 bytes2, u32) {
    Checked(sound)->Unlock(part1, bytes1, part2, bytes2);
}

void DsDevice::UpdateListener(const Vec3& position, const Vec3& forward) {
    DsDevState& s = DsState();
    if (!s.listener)
        return;
    s.listener->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED);
    // The up direction is fixed at negative z; only the forward direction follows the caller.
    s.listener->SetOrientation(forward.x, forward.y, forward.z, 0, 0, -1, DS3D_DEFERRED);
    try {
        s.listener->CommitDeferredSettings();
    } catch (...) {
        LogMsgA(LOG_ERROR, "DirectSound initialization exception caught");
        // The first exception only counts to 1 and is tolerated; the second makes 2 and marks the
        // device as failed.
        if (++s.commitExceptions > LISTENER_EXCEPTIONS_IGNORED) {
            s.failed = true;
            LogMsgA(LOG_ERROR, "DsDevice::UpdateListener(): Unhandled exception in CommitDeferredSettings().");
        }
    }
}
