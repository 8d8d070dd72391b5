// The DirectSound device's sounds: secondary buffers made, copied into
// hardware or shared, played and placed, and the EAX room acoustics of the
// listener and of each sound.
#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "SndDsDevInt.h"

namespace {

// Creates sounds as DirectSound buffers, copies them, plays them and sends room acoustics to the
// card. CreateSound puts everything except streams into software; DuplicateSound later tries to
// make a hardware copy of such a source and otherwise shares its data. Buffers are made through
// DsCreateBuffer8, which needs the DirectSound object that Start stored in DsState. Volume, pan,
// pitch and distances are set in Play just before the buffer starts. Acoustics are sent only while
// eaxLevelInUse is 2 or 3, and that level picks the record layout.
constexpr u32 LOOP_FLAGS = SND_FLAG_LOOPING | SND_FLAG_LOOP_TIMED | SND_FLAG_STREAMING;
constexpr float ENVIRONMENT_SIZE = 7.5f;
constexpr float HF_REFERENCE = 5000.0f;
constexpr float LF_REFERENCE = 250.0f;

// Copies field by field, so the caller owns the result and must keep it alive while a buffer
// description points to it.
DsWaveFormat ToDs(const SndFormat& format) {
    return {format.formatTag, format.channels,   format.samplesPerSec, format.avgBytesPerSec,
            format.blockAlign, format.bitsPerSample, format.extraSize};
}

// Quality up to 2 gets plain panning, 3 and 4 the HRTF algorithm, and 5 or more the null id, which
// leaves the choice to DirectSound.
const DsGuid& AlgorithmOfQuality(i32 quality) {
    if (quality <= 2)
        return DS3DALG_NO_VIRTUALIZATION;
    if (quality <= 4)
        return DS3DALG_HRTF_DEFAULT;
    return DS_GUID_NULL;
}

// The fields both EAX versions' listener records share.
template <class Props>
void FillListener(Props* p, const SndEnvironment& e) {
    // Fields that only one version has are left to the caller, which must pass a zeroed record
    // because the whole record is sent.
    p->environmentSize = ENVIRONMENT_SIZE;
    p->environmentDiffusion = e.environmentDiffusion;
    p->room = e.roomEffect;
    p->roomHF = e.roomEffectHF;
    p->roomRolloffFactor = e.roomRolloffFactor;
    p->decayTime = e.decayTime;
    p->decayHFRatio = e.decayHFRatio;
    p->reflections = e.reflections;
    p->reflectionsDelay = e.reflectionsDelay;
    p->reverb = e.reverb;
    p->reverbDelay = e.reverbDelay;
    p->airAbsorptionHF = e.airAbsorptionHF;
    p->flags = EAX_LISTENER_FLAG_DECAY_HF_LIMIT;
}

// The fields both EAX versions' sound records share.
template <class Props>
void FillSound(Props* p, const SndSoundEnvironment& e) {
    p->direct = e.direct;
    p->directHF = e.directHF;
    p->room = e.room;
    p->roomHF = e.roomHF;
    p->obstruction = e.obstruction;
    p->obstructionLFRatio = e.obstructionLFRatio;
    p->occlusion = e.occlusion;
    p->occlusionLFRatio = e.occlusionLFRatio;
    p->flags = EAX_BUFFER_FLAGS_AUTO;
}

void NoteNoDriver(DsResult result) {
    if (result == DSERR_NODRIVER)
        DsState().failed = true;
}

}  // namespace

DsResult DsCreateBuffer8(const DsBufferDesc& desc, DsBuffer** out) {
    *out = nullptr;
    DsBuffer* first = nullptr;
    DsResult result = DsState().dsound->CreateSoundBuffer(&desc, &first);
    // Success without a buffer is turned into an error, so callers need to test only the result
    // and may then use the pointer.
    if (DsFailed(result) || !first)
        return DsFailed(result) ? result : DSERR_GENERIC;
    result = first->QueryBuffer8(out);
    // The newer interface holds its own reference, so the first one is dropped whether the query
    // worked or not.
    first->Release();
    if (DsFailed(result) || !*out) {
        *out = nullptr;
        return DsFailed(result) ? result : DSERR_NOINTERFACE;
    }
    return DS_OK;
}

SndDeviceSound* DsDevice::CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void* data) {
    DsDevState& s = DsState();
    const DsWaveFormat waveFormat = ToDs(format);
    // Global focus keeps the sound audible when the window is not in front. The description points
    // to waveFormat, which has to live until the buffer is made.
    DsBufferDesc desc = {s.bufferDescSize, DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME, bytes, 0, &waveFormat,
                         DS_GUID_NULL};
    bool hardwareStream = false;
    if (flags & SND_FLAG_STREAMING) {
        // Asks for an exact play position, which the refilling of a stream depends on.
        desc.flags |= DSBCAPS_GETCURRENTPOSITION2;
        if (SndGetHardwareMode() != DS_HARDWARE_ALL) {
            desc.flags |= DSBCAPS_LOCSOFTWARE;
        } else {
            desc.flags |= DSBCAPS_LOCHARDWARE;
            desc.algorithm3d = DS3DALG_HRTF_DEFAULT;
            hardwareStream = true;
        }
    } else {
        // Sounds that are not streamed stay in software as sources; hardware voices are taken only
        // when DuplicateSound copies them.
        desc.flags |= DSBCAPS_LOCSOFTWARE;
    }
    if (flags & SND_FLAG_PITCH)
        desc.flags |= DSBCAPS_CTRLFREQUENCY;
    // Without a listener a 3D sound is made as a plain one and may then get pan. The two controls
    // exclude each other in DirectSound, hence the else.
    if ((flags & SND_FLAG_3D) && s.listener) {
        desc.flags |= DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
        if (!hardwareStream)
            desc.algorithm3d = AlgorithmOfQuality(SndGetQuality());
    } else if (flags & SND_FLAG_PAN) {
        desc.flags |= DSBCAPS_CTRLPAN;
    }

    DsBuffer* dsb = nullptr;
    const DsResult result = DsCreateBuffer8(desc, &dsb);
    if (DsFailed(result)) {
        LogMsgA(LOG_ERROR, "DsDevice::CreateSound() failed %#x", result);
        NoteNoDriver(result);
        return nullptr;
    }
    // Streams and other sounds without data yet pass null and are filled later through Lock.
    if (data) {
        void* part1 = nullptr;
        u32 bytes1 = 0;
        // The lock starts at 0 and covers the whole buffer, so it cannot wrap and needs no second
        // part.
        const DsResult locked = dsb->Lock(0, bytes, &part1, &bytes1, nullptr, nullptr, 0);
        if (DsFailed(locked)) {
            LogMsgA(LOG_ERROR, "DsDev::CreateSound() lock failed %#x", locked);
            dsb->Release();
            return nullptr;
        }
        std::memcpy(part1, data, std::min(bytes1, bytes));
        const DsResult unlocked = dsb->Unlock(part1, bytes1, nullptr, 0);
        // The data is already copied, so a failed unlock is only logged and the sound is still
        // returned.
        if (DsFailed(unlocked))
            LogMsgA(LOG_DEBUG, "DsDev::CreateSound() unlock failed %#x", unlocked);
    }
    // Counted after the last failing return, so a buffer that was given up does not occupy a
    // place.
    if (hardwareStream)
        ++s.hardwareSounds;
    return DsSoundOf(dsb);
}

// A hardware buffer holding a copy of the source's data, or null.
DsBuffer* DsDevice::HardwareCopy(DsBuffer* source, const DsBufferCaps& caps) {
    DsDevState& s = DsState();
    DsWaveFormat format = {};
    if (DsFailed(source->GetFormat(&format, DS_WAVE_FORMAT_BYTES, nullptr)))
        return nullptr;
    // The copy keeps the source's controls and changes only its location; asking for both software
    // and hardware would be refused.
    const DsBufferDesc desc = {s.bufferDescSize, (caps.flags & ~DSBCAPS_LOCSOFTWARE) | DSBCAPS_LOCHARDWARE,
                               caps.bufferBytes, 0, &format, DS_GUID_NULL};
    DsBuffer* copy = nullptr;
    if (DsFailed(DsCreateBuffer8(desc, &copy)))
        return nullptr;
    void *to = nullptr, *from = nullptr;
    u32 toBytes = 0, fromBytes = 0;
    DsResult result = copy->Lock(0, caps.bufferBytes, &to, &toBytes, nullptr, nullptr, 0);
    if (!DsFailed(result)) {
        result = source->Lock(0, caps.bufferBytes, &from, &fromBytes, nullptr, nullptr, 0);
        // The copy was locked first, so it has to be unlocked again before it is released below.
        if (DsFailed(result))
            copy->Unlock(to, toBytes, nullptr, 0);
    }
    if (DsFailed(result)) {
        LogMsgA(LOG_DEBUG, "DsDev::DsLock() failed %#x", result);
        copy->Release();
        return nullptr;
    }
    // The smaller of the two lengths keeps the copy inside both locked areas.
    std::memcpy(to, from, std::min(toBytes, fromBytes));
    for (const DsResult unlocked : {source->Unlock(from, fromBytes, nullptr, 0), copy->Unlock(to, toBytes, nullptr, 0)})
        if (DsFailed(unlocked))
            LogMsgA(LOG_DEBUG, "DsUnlock failed %#x", unlocked);
    // Only a finished copy counts; Release takes it off again.
    ++s.hardwareSounds;
    return copy;
}

SndDeviceSound* DsDevice::DuplicateSound(SndDeviceSound* sound) {
    DsDevState& s = DsState();
    DsBuffer* source = DsBufferOf(sound);
    ASSERTMSG(source, "old_dsb");
    DsBufferCaps caps = {sizeof(DsBufferCaps), 0, 0, 0, 0};
    if (DsFailed(source->GetCaps(&caps)))
        return nullptr;
    const i32 mode = SndGetHardwareMode();
    // With the mode for 3D only, a source without 3D control skips the hardware attempt. A limit
    // of 256 still admits a copy at a count of 255 and refuses it at 256.
    const bool tryHardware = mode != DS_HARDWARE_NEVER &&
                             !(mode == DS_HARDWARE_3D_ONLY && !(caps.flags & DSBCAPS_CTRL3D)) &&
                             s.hardwareSounds < m_maxHardwareSounds;
    if (tryHardware)
        if (DsBuffer* copy = HardwareCopy(source, caps))
            return DsSoundOf(copy);
    if (mode == DS_HARDWARE_ALL)
        return nullptr;
    DsBuffer* shared = nullptr;
    // The result uses the same sample memory as the source but has its own position, volume and
    // playing state.
    DsResult result = s.dsound->DuplicateSoundBuffer(source, &shared);
    NoteNoDriver(result);
    if (DsFailed(result) || !shared)
        return nullptr;
    DsBuffer* dsb = nullptr;
    result = shared->QueryBuffer8(&dsb);
    // The queried interface keeps the buffer alive, so the older reference can go even before the
    // result is checked.
    shared->Release();
    NoteNoDriver(result);
    return DsFailed(result) ? nullptr : DsSoundOf(dsb);
}

void DsDevice::Play(const SndPlayInfo& info, const SndFormat& format, SndDeviceSound* sound) {
    DsDevState& s = DsState();
    DsBuffer* dsb = DsBufferOf(sound);
    // Volume, pan and frequency come before the start, so the first samples are already heard with
    // the right values.
    SetVolume(sound, info.finalVolume);
    if (info.flags & SND_FLAG_PAN)
        SetPan(sound, info.pan);
    // Pitch is a factor on the sound's own rate: 44100 at 1.5 plays at 66150.
    if (info.flags & SND_FLAG_PITCH)
        SetFrequency(sound, (u32)((float)format.samplesPerSec * info.pitch));
    Ds3dBuffer* buffer3d = nullptr;
    // After a failure the 3D calls are left out, but the start below is still tried.
    if (!s.failed && (info.flags & SND_FLAG_3D) && s.listener && !DsFailed(dsb->Query3dBuffer(&buffer3d)) &&
        buffer3d) {
        const float base = info.flags & SND_FLAG_MIN_DISTANCE ? info.distance : m_defaultDistance;
        // A sound with its own distance of 400 and the default factors is at full volume within 60
        // and stops fading at 6000.
        buffer3d->SetMinDistance(base * m_minDistanceFactor, DS3D_DEFERRED);
        buffer3d->SetMaxDistance(base * m_maxDistanceFactor, DS3D_DEFERRED);
        buffer3d->SetPosition(info.position.x, info.position.y, info.position.z, DS3D_DEFERRED);
        buffer3d->Release();
    }
    NoteNoDriver(dsb->Play(0, 0, info.flags & LOOP_FLAGS ? u32(DSBPLAY_LOOPING) : 0u));
}

void DsDevice::SetEnvironment(const SndEnvironment& e) {
    DsDevState& s = DsState();
    // Other levels have no record here, so the call then does nothing.
    if (!s.listener || !s.eaxProps || (s.eaxLevelInUse != 2 && s.eaxLevelInUse != 3))
        return;
    DsResult result;
    if (s.eaxLevelInUse == 2) {
        Eax2ListenerProps p = {};
        FillListener(&p, e);
        result = s.eaxProps->Set(EAX20_LISTENER_PROPERTIES, EAX_PROPERTY_ALL, nullptr, 0, &p, sizeof(p));
    } else {
        Eax3ListenerProps p = {};
        // The shared part is filled first; the low-frequency, pan, echo and modulation fields
        // below exist only in the EAX 3 record.
        FillListener(&p, e);
        p.roomLF = e.roomEffectLF;
        p.decayLFRatio = e.decayLFRatio;
        std::copy(e.reflectionsPan, e.reflectionsPan + 3, p.reflectionsPan);
        std::copy(e.reverbPan, e.reverbPan + 3, p.reverbPan);
        p.echoTime = e.echoTime;
        p.echoDepth = e.echoDepth;
        p.modulationTime = e.modulationTime;
        p.modulationDepth = e.modulationDepth;
        p.hfReference = HF_REFERENCE;
        p.lfReference = LF_REFERENCE;
        result = s.eaxProps->Set(EAX30_LISTENER_PROPERTIES, EAX_PROPERTY_ALL, nullptr, 0, &p, sizeof(p));
    }
    if (DsFailed(result)) {
        // The card refused listener acoustics: off until the next start.
        s.eaxProps->Release();
        s.eaxProps = nullptr;
        // Needs no test for null, since MakeEaxBuffer keeps the property set only together with
        // its buffer.
        s.eaxBuffer->Release();
        s.eaxBuffer = nullptr;
        // This also stops SetSoundEnvironment, which looks only at this level.
        s.eaxLevelInUse = 0;
    }
}

void DsDevice::SetSoundEnvironment(SndDeviceSound* sound, const SndSoundEnvironment& e) {
    DsDevState& s = DsState();
    DsBuffer* dsb = DsBufferOf(sound);
    if (s.eaxLevelInUse != 2 && s.eaxLevelInUse != 3)
        return;
    DsBufferCaps caps = {sizeof(DsBufferCaps), 0, 0, 0, 0};
    const u32 needed = DSBCAPS_CTRL3D | DSBCAPS_LOCHARDWARE;
    // Both flags are required, since the effects act on 3D buffers held by the card. A shared
    // software copy is therefore passed over.
    if (DsFailed(dsb->GetCaps(&caps)) || (caps.flags & needed) != needed)
        return;
    DsPropertySet* props = nullptr;
    if (DsFailed(dsb->QueryPropertySet(&props)) || !props)
        return;
    if (s.eaxLevelInUse == 2) {
        Eax2BufferProps p = {};
        FillSound(&p, e);
        p.roomRolloffFactor = e.roomRolloff;
        p.occlusionRoomRatio = 0.5f;
        // The result is not looked at: a refusal for one sound does not switch acoustics off,
        // unlike a refusal in SetEnvironment.
        props->Set(EAX20_BUFFER_PROPERTIES, EAX_PROPERTY_ALL, nullptr, 0, &p, sizeof(p));
    } else {
        Eax3BufferProps p = {};
        FillSound(&p, e);
        p.occlusionRoomRatio = 1.5f;
        p.occlusionDirectRatio = 1.0f;
        p.exclusion = e.exclusion;
        p.exclusionLFRatio = e.exclusionLFRatio;
        p.airAbsorptionFactor = 1.0f;
        props->Set(EAX30_BUFFER_PROPERTIES, EAX_PROPERTY_ALL, nullptr, 0, &p, sizeof(p));
    }
    // The property set was fetched for this call only; keeping its reference would keep the
    // sound's buffer from being freed.
    props->Release();
}
