// Sounds: their handles, start, voice limits, voice allocation among 3D
// looping sounds, the finished-sound check and envelopes.
#include <algorithm>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "SndInt.h"

namespace {

constexpr u32 HANDLE_KEY_SOUND = HANDLE_KEY('a', 's', 'n', 'd');
constexpr u32 ENVELOPE_FLAGS = SND_FLAG_VOLUME_ENVELOPE | SND_FLAG_PITCH_ENVELOPE | SND_FLAG_PAN_ENVELOPE;
constexpr float FIRST_OCCLUSION_CHECK_S = 1.0f;

}  // namespace

// A sound's handle. Not file-private, as the sound core's CSoundImp points to it.
class CSoundHandle;

// One sound, from SndSoundCreate to SndSoundDelete. Several lists below hold its pointer, so it
// must be freed through SndSoundDelete, which takes it out of them. With a script it has no voice
// of its own, and the script's children are separate sounds.
class CSoundImp {
public:
    CSndCacheImp* entry = nullptr;
    // Sound and handle point at each other, and whichever goes first clears the other's pointer.
    // Null for a sound created without a handle or after SndDetach.
    CSoundHandle* handle = nullptr;
    SndPlayInfo info;
    float distanceSq = 0;
    // The voice. Null before the start, and while a virtual sound that isn't streamed waits for
    // its turn.
    SndDeviceSound* buffer = nullptr;
    SndCategory* category = nullptr;
    u32 startTime = 0;
    u32 lastEnvelopeTime = 0;
    u32 lastMeterTime = 0;
    HDecodeTask streamTask = nullptr;
    // Set for a looping 3D sound that currently has no turn at a voice, as it is out of range or
    // past its category's limit. SndSoundStart sets it first, and SndSoundAllocateVoices changes
    // it from then on.
    bool isVirtual = false;
    SndSoundEnvironment environment = SND_SOUND_ENVIRONMENT_DEFAULT;
    float occlusionTarget = 0;
    float nextOcclusionCheck = FIRST_OCCLUSION_CHECK_S;
    SndScriptContext* script = nullptr;
    u32 nextRun = 0;
};

class CSoundHandle final : public CHandleObject {
public:
    // Closing a handle ends a looping sound, which would otherwise play on with no handle to stop
    // it, while other sounds run to their end. Both links are cut first, so SndSoundDelete finds
    // no handle to write to.
    ~CSoundHandle() override {
        if (!sound)
            return;
        CSoundImp* owned = sound;
        owned->handle = nullptr;
        sound = nullptr;
        if (owned->info.flags & SND_FLAG_LOOPING)
            SndSoundDelete(owned);
    }
    CSoundImp* sound = nullptr;
};

namespace {

// Virtual sounds and those that carry a script are taken out, so they don't count against
// SND_MAX_LIVE_SOUNDS.
std::vector<CSoundImp*> s_live;      // the live-sound queue; its top is the least important
std::vector<CSoundImp*> s_check;     // one-shots that hold a voice
std::vector<CSoundImp*> s_envelope;  // sounds with an envelope or a meter
// Holds the started looping 3D sounds with or without a voice; SndSoundAllocateVoices shares the
// voices out among them.
std::vector<CSoundImp*> s_looping3d;
std::vector<CSoundImp*> s_scripts;  // sounds that run a script, in no order
// Streamed voices that SndSoundStartStream has received and SndSoundDelete has not yet given back.
u32 s_streaming = 0;

bool Contains(const std::vector<CSoundImp*>& list, const CSoundImp* sound) {
    return std::find(list.begin(), list.end(), sound) != list.end();
}

void Join(std::vector<CSoundImp*>& list, CSoundImp* sound) {
    if (!Contains(list, sound))
        list.push_back(sound);
}

void Leave(std::vector<CSoundImp*>& list, CSoundImp* sound) {
    std::erase(list, sound);
}

template <class T>
void CopyEnvelope(SndEnvelope<T>* dst, const SndEnvelope<T>& src) {
    dst->m_keys.SetCount(0);
    for (u32 i = 0; i < src.m_keys.Count(); ++i)
        dst->m_keys.Add(src.m_keys[i]);
    dst->cursor = src.cursor;
    dst->accumulated = src.accumulated;
}

}  // namespace

// Copies field by field and rebuilds the envelope keys after emptying those in dst. A field added
// to SndPlayInfo needs a line here, or dst keeps its old value for it.
void SndCopyPlayInfo(SndPlayInfo* dst, const SndPlayInfo& src) {
    dst->flags = src.flags;
    dst->playVolume = src.playVolume;
    dst->ownVolume = src.ownVolume;
    dst->finalVolume = src.finalVolume;
    dst->pan = src.pan;
    dst->pitch = src.pitch;
    dst->distance = src.distance;
    dst->loopTime = src.loopTime;
    dst->position = src.position;
    dst->category = src.category;
    CopyEnvelope(&dst->volumeEnvelope, src.volumeEnvelope);
    CopyEnvelope(&dst->pitchEnvelope, src.pitchEnvelope);
    CopyEnvelope(&dst->panEnvelope, src.panEnvelope);
}

namespace {

float DistanceSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool InRange(const CSoundImp* sound) {
    if (!(sound->info.flags & SND_FLAG_3D))
        return true;
    float rangeSq = SndGetMaxDistanceSq();
    // The distance scales the range, and both are squared to avoid a root. With a maximum of 100
    // and a distance of 2, the limit is 10000 times 4, so a sound 150 away, at 22500, is in range.
    if ((sound->info.flags & SND_FLAG_MIN_DISTANCE) && sound->info.distance != 0)
        rangeSq *= sound->info.distance * sound->info.distance;
    return sound->distanceSq < rangeSq;
}

// Sends the final volume to the voice when it changed.
void RefreshVolume(CSoundImp* sound) {
    const i32 volume = SndComputeFinalVolume(sound->info, sound->category ? sound->category->volume : 0);
    if (volume == sound->info.finalVolume)
        return;
    sound->info.finalVolume = volume;
    if (sound->buffer)
        SndGetDevice()->SetVolume(sound->buffer, volume);
}

void UpdateAcoustics(CSoundImp* sound) {
    SndUpdateSoundAcoustics(sound->buffer, &sound->environment, &sound->occlusionTarget, &sound->nextOcclusionCheck,
                            sound->info.position, (sound->info.flags & SND_FLAG_3D) != 0,
                            sound->category ? sound->category->effects : SND_VOLUME_SILENT);
}

// Gives a started sound its voice's volume and acoustics, and plays it.
void PlayVoice(CSoundImp* sound) {
    // Must come before Play, which gets the volume through info. The category has to be set by
    // now, which SndSoundCreate sees to.
    sound->info.finalVolume = SndComputeFinalVolume(sound->info, sound->category->volume);
    if (sound->info.flags & SND_FLAG_3D) {
        UpdateAcoustics(sound);
        SndMarkDirty();
    }
    SndGetDevice()->Play(sound->info, SndCacheGetFormat(sound->entry), sound->buffer);
}

// A streamed voice stays with its sound: SndSoundDelete needs it to give back the buffer bytes and
// the streaming count, and SndSoundAllocateVoices can play it again without a new one from the
// cache.
void ReleaseVoice(CSoundImp* sound) {
    if (sound->buffer && !(sound->info.flags & SND_FLAG_STREAMING)) {
        SndGetDevice()->Release(sound->buffer);
        sound->buffer = nullptr;
    }
}

// Gives up the place in the live queue and, unless streamed, the voice. The sound stays in
// s_looping3d, from where SndSoundAllocateVoices can bring it back.
void MakeVirtual(CSoundImp* sound) {
    sound->isVirtual = true;
    Leave(s_live, sound);
    ReleaseVoice(sound);
}

// The strict comparison keeps the first sound found, so among equals the one that joined the queue
// earliest is returned.
CSoundImp* LeastImportant() {
    CSoundImp* top = nullptr;
    for (CSoundImp* sound : s_live) {
        if (!top || SndEvictionClass(sound->info.flags) < SndEvictionClass(top->info.flags))
            top = sound;
    }
    return top;
}

bool StillPlays(const CSoundImp* sound) {
    // For a timed loop the clock alone decides: started at 1000 with a loop time of 500, it plays
    // through 1499 and is over at 1500. The unsigned difference stays right when the clock wraps.
    if (sound->info.flags & SND_FLAG_LOOP_TIMED)
        return SndGetNow() - sound->startTime < sound->info.loopTime;
    return sound->isVirtual || (sound->buffer && SndGetDevice()->IsPlaying(sound->buffer));
}

// Needs a voice, which SndSoundUpdateEnvelopes checks beforehand. An envelope's flag is cleared
// when its cursor reaches the last key, after that key's value has been applied, so a finished
// envelope is not worked out again.
void AdvanceEnvelopes(CSoundImp* sound) {
    SndPlayInfo& info = sound->info;
    const u32 elapsed = SndGetNow() - sound->lastEnvelopeTime;
    sound->lastEnvelopeTime = SndGetNow();
    if (info.flags & SND_FLAG_VOLUME_ENVELOPE) {
        info.playVolume = SndEnvelopeAdvance(&info.volumeEnvelope, elapsed);
        RefreshVolume(sound);
        if (info.volumeEnvelope.cursor + 1 >= info.volumeEnvelope.m_keys.Count())
            info.flags &= ~SND_FLAG_VOLUME_ENVELOPE;
    }
    if (info.flags & SND_FLAG_PITCH_ENVELOPE) {
        info.pitch = SndEnvelopeAdvance(&info.pitchEnvelope, elapsed);
        // Pitch is a factor on the file's own rate: 1.5 at 22050 Hz sets 33075 Hz. The floor of 0
        // below is there because a negative float has no defined conversion to u32.
        const float rate = info.pitch * (float)SndCacheGetFormat(sound->entry).samplesPerSec;
        SndGetDevice()->SetFrequency(sound->buffer, (u32)std::max(rate, 0.0f));
        if (info.pitchEnvelope.cursor + 1 >= info.pitchEnvelope.m_keys.Count())
            info.flags &= ~SND_FLAG_PITCH_ENVELOPE;
    }
    if (info.flags & SND_FLAG_PAN_ENVELOPE) {
        info.pan = SndEnvelopeAdvance(&info.panEnvelope, elapsed);
        SndGetDevice()->SetPan(sound->buffer, info.pan);
        if (info.panEnvelope.cursor + 1 >= info.panEnvelope.m_keys.Count())
            info.flags &= ~SND_FLAG_PAN_ENVELOPE;
    }
}

}  // namespace

// Moves the envelope's time on and gives the value there. The cursor goes to the last key that is
// due, and the value lies on the line to the next one: between 0 at 0 ms and -1000 at 200 ms, 50
// ms gives a t of 0.25 and the value -250. From the last key on, that key's value holds. At least
// one key is needed.
template <class T>
T SndEnvelopeAdvance(SndEnvelope<T>* envelope, u32 elapsedMs) {
    const u32 count = envelope->m_keys.Count();
    ASSERTMSG(count, "m_keys.Count()");
    envelope->accumulated += elapsedMs;
    while (envelope->cursor + 1 < count && envelope->m_keys[envelope->cursor + 1].time <= envelope->accumulated)
        ++envelope->cursor;
    if (envelope->cursor + 1 >= count)
        return envelope->m_keys[count - 1].value;
    const auto& key = envelope->m_keys[envelope->cursor];
    const auto& next = envelope->m_keys[envelope->cursor + 1];
    // The divisor can't be 0: the loop stopped at a next key later than the accumulated time, and
    // the cursor's key is not later than that, as SndEnvelopeAddKey puts the first one at 0.
    const float t = (float)(envelope->accumulated - key.time) / (float)(next.time - key.time);
    return (T)((float)key.value + (float)(next.value - key.value) * t);
}

// Keys must come in order of time: an earlier one is refused with false, while an equal time is
// accepted and makes the value jump. A first key later than 0 gets a twin at 0, so -500 at 300 ms
// becomes two keys and the value holds until then.
template <class T>
bool SndEnvelopeAddKey(SndEnvelope<T>* envelope, T value, u32 timeMs) {
    const u32 count = envelope->m_keys.Count();
    if (count && timeMs < envelope->m_keys[count - 1].time)
        return false;
    if (!count && timeMs > 0)
        envelope->m_keys.Add({value, 0});
    envelope->m_keys.Add({value, timeMs});
    return true;
}

// The templates are defined in this file, so other files, such as the script machine, link against
// these instances. Another value type needs lines of its own here.
template i32 SndEnvelopeAdvance<i32>(SndEnvelope<i32>*, u32);
template float SndEnvelopeAdvance<float>(SndEnvelope<float>*, u32);
template bool SndEnvelopeAddKey<i32>(SndEnvelope<i32>*, i32, u32);
template bool SndEnvelopeAddKey<float>(SndEnvelope<float>*, float, u32);

// Ranks a sound for the live limit; a higher class is kept longer. Looping comes before the type,
// and the important flag counts just for types without a rank of their own.
u32 SndEvictionClass(u32 flags) {
    if (flags & SND_FLAG_LOOPING)
        return 6;
    switch (flags & SND_FLAG_TYPE_MASK) {
        case SND_TYPE_DIALOG:
            return 5;
        case SND_TYPE_MUSIC:
            return 4;
        case SND_TYPE_UI:
            return 3;
        default:
            break;
    }
    if (flags & SND_FLAG_IMPORTANT)
        return 2;
    return (flags & SND_FLAG_TYPE_MASK) == SND_TYPE_EFFECT ? 1 : 0;
}

// The handle starts without a sound, so SndIsActive gives false until SndSoundCreate attaches one.
HSound SndHandleCreate() {
    return HandleCreate(new CSoundHandle, "HSound", HANDLE_KEY_SOUND, nullptr, nullptr);
}

// Null means that the handle is open but has no sound, for instance because it has ended. The
// handle calls below take that as nothing to do.
CSoundImp* SndHandleGetSound(HSound handle) {
    ASSERTMSG(handle, "handle");
    return static_cast<CSoundHandle*>(HandleGetObject(handle, HANDLE_KEY_SOUND))->sound;
}

// Copies info but takes the flags from the parameter. The order of the steps matters: envelopes
// set the play volume, the category may supply the type, and the final volume is computed from
// both. The sound joins the live queue here, before SndSoundStart checks the limits.
CSoundImp* SndSoundCreate(CSndCacheImp* entry, HSound handle, const SndPlayInfo& info, u32 flags) {
    auto* sound = new CSoundImp;
    SndCopyPlayInfo(&sound->info, info);
    SndPlayInfo& own = sound->info;
    own.flags = flags;
    sound->entry = entry;
    if (handle) {
        auto* object = static_cast<CSoundHandle*>(HandleGetObject(handle, HANDLE_KEY_SOUND));
        object->sound = sound;
        sound->handle = object;
    }
    SndCacheAddSound(entry, sound);
    if (!(own.flags & SND_FLAG_CATEGORY)) {
        own.category = SndCategoryId(u"default");
        own.flags |= SND_FLAG_CATEGORY;
    }
    // 0 is the top of the volume range, so a sound without a volume of its own plays at full
    // level.
    if (!(own.flags & SND_FLAG_VOLUME))
        own.playVolume = 0;
    if (own.flags & (ENVELOPE_FLAGS | SND_FLAG_METER)) {
        s_envelope.push_back(sound);
        // Advancing by 0 ms gives the value the envelope starts with, so the first moment doesn't
        // play at the plain setting.
        if (own.flags & SND_FLAG_PITCH_ENVELOPE)
            own.pitch = SndEnvelopeAdvance(&own.pitchEnvelope, 0);
        if (own.flags & SND_FLAG_PAN_ENVELOPE)
            own.pan = SndEnvelopeAdvance(&own.panEnvelope, 0);
        if (own.flags & SND_FLAG_VOLUME_ENVELOPE) {
            // The envelope's volume counts as the play volume.
            own.playVolume = SndEnvelopeAdvance(&own.volumeEnvelope, 0);
            own.flags |= SND_FLAG_VOLUME;
        }
    }
    sound->category = SndCategoryFind(own.category);
    if (!(own.flags & SND_FLAG_TYPE_MASK))
        own.flags |= sound->category->soundType;
    own.finalVolume = SndComputeFinalVolume(own, sound->category->volume);
    s_live.push_back(sound);
    return sound;
}

// Undoes what creating, starting and streaming did, cuts the link to the handle and leaves the
// lists before freeing. Deleting a script closes its children, which can delete further sounds, so
// a loop that calls this should walk a copy of the list.
void SndSoundDelete(CSoundImp* sound) {
    if (sound->handle) {
        sound->handle->sound = nullptr;
        sound->handle = nullptr;
    }
    // Must come before the voice pointer is cleared: a stream that got no voice was not counted
    // either.
    if ((sound->info.flags & SND_FLAG_STREAMING) && sound->buffer) {
        SndCacheReleaseBufferBytes(sound->entry);
        ASSERT(s_streaming);
        --s_streaming;
    }
    SndCacheRemoveSound(sound->entry, sound);
    if (sound->buffer)
        SndGetDevice()->Release(sound->buffer);
    sound->buffer = nullptr;
    // SndSoundAllocateVoices gives out voices without this flag, so the count goes down just for
    // sounds that SndSoundStart added to it.
    if (sound->info.flags & SND_FLAG_COUNTED) {
        ASSERTMSG(sound->category->playing, "m_category->GetNumPlaying()");
        --sound->category->playing;
    }
    if (sound->streamTask)
        HandleClose(sound->streamTask);
    SndRemoveEnvironmentSound(sound);
    if (sound->script)
        SndScriptDelete(sound->script);
    Leave(s_scripts, sound);
    Leave(s_live, sound);
    Leave(s_check, sound);
    Leave(s_envelope, sound);
    Leave(s_looping3d, sound);
    delete sound;
}

// True means that the sound plays or waits as a virtual loop. False means that it was refused; it
// still exists then, and deleting it is left to the caller.
bool SndSoundStart(CSoundImp* sound) {
    SndPlayInfo& info = sound->info;
    sound->startTime = sound->lastEnvelopeTime = sound->lastMeterTime = SndGetNow();
    // A file with more than one channel loses its 3D flags, so it also skips the range check
    // below.
    if ((info.flags & (SND_FLAG_3D | SND_FLAG_MOVABLE)) && SndCacheGetFormat(sound->entry).channels > 1)
        info.flags &= ~(SND_FLAG_3D | SND_FLAG_MOVABLE);
    const bool streaming = (info.flags & SND_FLAG_STREAMING) != 0;
    if (info.flags & SND_FLAG_3D) {
        sound->distanceSq = DistanceSq(info.position, SndGetListenerPosition());
        // Gets no voice here. The sound goes virtual at first, and SndSoundAllocateVoices decides
        // by distance whether it is heard.
        if (info.flags & SND_FLAG_LOOPING) {
            Join(s_looping3d, sound);
            MakeVirtual(sound);
            SndMarkDirty();
            return true;
        }
        if (!streaming && !InRange(sound))
            return false;
    }
    // The sound is in the queue already, so this is reached when SND_MAX_LIVE_SOUNDS others are
    // there. It must outrank the least important one: an effect of class 1 can't push out another
    // effect, but dialog of class 5 can. If the sound found is this one, the classes are equal and
    // it is refused.
    if (s_live.size() > SND_MAX_LIVE_SOUNDS) {
        CSoundImp* top = LeastImportant();
        if (SndEvictionClass(top->info.flags) >= SndEvictionClass(info.flags))
            return false;
        SndSoundDelete(top);
    }
    // Checked after the eviction, as deleting a counted sound of the same category lowers the
    // count.
    if ((i32)sound->category->playing >= sound->category->limit)
        return false;
    if (!streaming) {
        ASSERTMSG(!sound->buffer, "!m_buffer");
        sound->buffer = SndCacheCreateVoice(sound->entry);
    }
    if (!sound->buffer)
        return false;
    info.flags |= SND_FLAG_COUNTED;
    ++sound->category->playing;
    // An endless loop has no finish to look for, so it stays out of the check.
    if (!(info.flags & SND_FLAG_LOOPING))
        s_check.push_back(sound);
    PlayVoice(sound);
    return true;
}

// Has to be called repeatedly: the first call creates the decode task and returns false, and later
// ones poll it. True means that decoding is over, not that it worked: on failure the buffer stays
// null and the cache entry is invalidated.
bool SndSoundStartStream(CSoundImp* sound) {
    if (!sound->streamTask) {
        ASSERTMSG(!(sound->info.flags & SND_FLAG_STREAMING), "!(m_info.flags & SND_FLAG_STREAMING)");
        sound->streamTask = SndCacheCreateStreamTask(sound->entry);
        sound->info.flags |= SND_FLAG_STREAMING;
        return false;
    }
    SndDeviceSound* voice = nullptr;
    u32 bytes = 0;
    SndFormat format = {};
    if (!SndPollDecodeTask(&sound->streamTask, &voice, &bytes, &format))
        return false;
    sound->buffer = voice;
    if (!voice) {
        SndCacheInvalidate(sound->entry);
        return true;
    }
    SndCacheAddBufferBytes(sound->entry, bytes);
    ++s_streaming;
    return true;
}

bool SndSoundHasVoice(const CSoundImp* sound) {
    return sound->buffer != nullptr;
}
bool SndSoundIsVirtual(const CSoundImp* sound) {
    return sound->isVirtual;
}
bool SndSoundIsStreaming(const CSoundImp* sound) {
    return (sound->info.flags & SND_FLAG_STREAMING) != 0;
}
u32 SndSoundGetType(const CSoundImp* sound) {
    return sound->info.flags & SND_FLAG_TYPE_MASK;
}

i32 SndSoundGetOwnVolume(const CSoundImp* sound) {
    return sound->info.ownVolume;
}

void SndSoundOnTypeVolume(CSoundImp* sound, u32 type) {
    if (SndSoundGetType(sound) == type)
        RefreshVolume(sound);
}

// Deletes finished sounds from the front until it meets one that still plays, which goes to the
// back. With A finished and B and C playing, A is deleted and C, B remain, so the next call looks
// at C. This spreads the device queries over many calls.
void SndSoundCheckOne() {
    while (!s_check.empty()) {
        CSoundImp* first = s_check.front();
        if (StillPlays(first)) {
            s_check.erase(s_check.begin());
            s_check.push_back(first);
            return;
        }
        SndSoundDelete(first);
    }
}

// Shares voices among the looping 3D sounds: those out of range go virtual, and in each category
// the nearest ones up to its limit play. With a limit of 2 and distances of 5, 9 and 20, the third
// goes virtual.
void SndSoundAllocateVoices() {
    const Vec3 listener = SndGetListenerPosition();
    std::vector<CSoundImp*> candidates;
    const std::vector<CSoundImp*> looping = s_looping3d;
    for (CSoundImp* sound : looping) {
        sound->distanceSq = DistanceSq(sound->info.position, listener);
        if (InRange(sound))
            candidates.push_back(sound);
        else if (!sound->isVirtual)
            MakeVirtual(sound);
    }
    // Groups a category's sounds next to each other, nearest first, so the loop below can count
    // them in one pass and start again at 0 when the category changes.
    std::sort(candidates.begin(), candidates.end(), [](const CSoundImp* a, const CSoundImp* b) {
        if (a->category->id != b->category->id)
            return a->category->id < b->category->id;
        return a->distanceSq < b->distanceSq;
    });
    u32 held = 0;
    const SndCategory* run = nullptr;
    for (CSoundImp* sound : candidates) {
        if (sound->category != run) {
            run = sound->category;
            held = 0;
        }
        if ((i32)held++ >= run->limit) {
            if (!sound->isVirtual)
                MakeVirtual(sound);
            continue;
        }
        // It plays already, and going on would restart it and enter it twice in the live queue.
        if (!sound->isVirtual)
            continue;
        sound->isVirtual = false;
        s_live.push_back(sound);
        // A streamed sound kept its voice while it was virtual, so none is created for it.
        if (!sound->buffer)
            sound->buffer = SndCacheCreateVoice(sound->entry);
        if (sound->buffer)
            PlayVoice(sound);
    }
}

void SndSoundUpdateEnvelopes() {
    // Works on a copy, as Leave below changes s_envelope.
    const std::vector<CSoundImp*> list = s_envelope;
    const u32 now = SndGetNow();
    for (CSoundImp* sound : list) {
        SndPlayInfo& info = sound->info;
        // The envelope's time is not updated without a voice, so a loop that gets its voice back
        // catches up the whole gap in one step.
        if ((info.flags & ENVELOPE_FLAGS) && sound->buffer && now - sound->lastEnvelopeTime >= SndGetUpdatePeriod())
            AdvanceEnvelopes(sound);
        if ((info.flags & SND_FLAG_METER) && sound->buffer && StillPlays(sound)) {
            // Reports at least 1 ms, even when two updates fall on the same clock value.
            SndCacheMeterTick(sound->entry, std::max<u32>(now - sound->lastMeterTime, 1));
            sound->lastMeterTime = now;
        }
        // Envelope flags go away as envelopes finish, so a sound without a meter drops out after
        // its last key.
        if (!(info.flags & (ENVELOPE_FLAGS | SND_FLAG_METER)))
            Leave(s_envelope, sound);
    }
}

void SndSoundUpdateAcoustics() {
    SndAcousticsBeginUpdate();
    // Virtual sounds are not in this queue; they get their acoustics from PlayVoice when they
    // return.
    for (CSoundImp* sound : s_live) {
        if (sound->buffer)
            UpdateAcoustics(sound);
    }
}

void SndSoundDeleteAll(u32 fadeMs) {
    // The live queue lacks virtual sounds and scripts, so both lists are added. Scripts come last:
    // their plain children are deleted by then, and closing the emptied handles does nothing more.
    std::vector<CSoundImp*> all = s_live;
    for (const std::vector<CSoundImp*>* list : {&s_looping3d, &s_scripts}) {
        for (CSoundImp* sound : *list) {
            if (!Contains(all, sound))
                all.push_back(sound);
        }
    }
    for (CSoundImp* sound : all) {
        if (fadeMs && sound->buffer)
            SndStartFade(sound->buffer, fadeMs, sound->info.finalVolume);
        SndSoundDelete(sound);
    }
}

// Sends scripts back to their start, due at once, and deletes the sounds that don't carry one.
void SndSoundResetForRestart() {
    const u32 now = SndGetNow();
    for (CSoundImp* sound : s_scripts) {
        SndScriptReset(sound->script);
        sound->nextRun = now;
    }
    // Closing the scripts' children may have deleted some of these already.
    std::vector<CSoundImp*> others = s_live;
    for (CSoundImp* sound : s_looping3d)
        if (!Contains(others, sound))
            others.push_back(sound);
    for (CSoundImp* sound : others) {
        if ((Contains(s_live, sound) || Contains(s_looping3d, sound)) && !sound->script)
            SndSoundDelete(sound);
    }
}

// Virtual sounds are left out, as PlayVoice computes their volume when they get their turn.
void SndSoundRecomputeVolumes() {
    for (CSoundImp* sound : s_live)
        RefreshVolume(sound);
}

// A streamed loop that went virtual has left the queue but still counts as streaming. The minimum
// keeps the difference from wrapping: 2 live and 3 streaming give 0.
u32 SndSoundCountLive() {
    return (u32)s_live.size() - std::min<u32>((u32)s_live.size(), s_streaming);
}

u32 SndSoundCountStreaming() {
    return s_streaming;
}

// --- the handle calls -------------------------------------------------------

void SndStop(HSound handle, u32 fadeMs) {
    CSoundImp* sound = SndHandleGetSound(handle);
    if (!sound)
        return;
    // The children are separate sounds and must be stopped here, as deleting the script would just
    // close their handles and let one-shots play on.
    if (sound->script)
        SndScriptStop(sound->script, fadeMs);
    if (fadeMs && sound->buffer)
        SndStartFade(sound->buffer, fadeMs, sound->info.finalVolume);
    SndSoundDelete(sound);
}

// Cuts the link in both directions and leaves the sound alone. Closing the handle afterwards
// doesn't end the sound, even if it loops.
void SndDetach(HSound handle) {
    CSoundImp* sound = SndHandleGetSound(handle);
    if (!sound)
        return;
    sound->handle->sound = nullptr;
    sound->handle = nullptr;
}

bool SndIsActive(HSound handle) {
    return SndHandleGetSound(handle) != nullptr;
}

// A script is asked for the level of its children. A plain sound without the meter flag gives 0,
// even while it plays.
float SndGetLevel(HSound handle) {
    const CSoundImp* sound = SndHandleGetSound(handle);
    if (sound && sound->script)
        return SndScriptLevel(sound->script);
    if (!sound || !(sound->info.flags & SND_FLAG_METER))
        return 0;
    return SndCacheGetLevel(sound->entry);
}

void SndSetVolume(HSound handle, float volume) {
    ASSERTMSG(volume >= 0.0f, "volume >= SND_MIN_VOLUME");
    ASSERTMSG(volume <= 1.0f, "volume <= SND_MAX_VOLUME");
    CSoundImp* sound = SndHandleGetSound(handle);
    if (!sound)
        return;
    if (sound->script) {
        // Its volume is the weight of its environment request.
        sound->info.ownVolume = SndLinearToMb(volume);
        SndScriptSetVolume(sound->script, volume);
        return;
    }
    sound->info.ownVolume = SndLinearToMb(volume);
    RefreshVolume(sound);
}

// 1 means that the sound still exists, not that it moved; 0 means that the handle has no sound.
u32 SndSetPosition(HSound handle, const Vec3* position) {
    ASSERT(position);
    CSoundImp* sound = SndHandleGetSound(handle);
    if (!sound)
        return 0;
    if (sound->script) {
        SndScriptSetPosition(sound->script, *position);
        return 1;
    }
    if (!(sound->info.flags & SND_FLAG_MOVABLE))
        return 1;
    // Compares with the last accepted position, so small steps add up: with a threshold of 10,
    // steps of 4 in one direction are ignored at 4 and 8 and taken at 12.
    if (DistanceSq(*position, sound->info.position) < SndGetMoveThresholdSq())
        return 1;
    sound->info.position = *position;
    SndMarkDirty();
    if (sound->buffer)
        SndGetDevice()->SetPosition(sound->buffer, *position);
    return 1;
}

void SndSetScriptVar(HSound handle, u32 key, i32 value) {
    CSoundImp* sound = SndHandleGetSound(handle);
    if (sound && sound->script)
        SndScriptSetKeyedVar(sound->script, key, value);
}

// --- scripts ----------------------------------------------------------------

bool SndSoundAttachScript(CSoundImp* sound, const CSndScriptCode* code) {
    // A script that plays itself would otherwise multiply without end.
    if (s_scripts.size() >= SND_MAX_SCRIPTS) {
        LogMsgA(LOG_ERROR, "Sound: more than %u scripts run; the new one is refused", SND_MAX_SCRIPTS);
        return false;
    }
    sound->script = SndScriptCreate(code, sound->info, sound->info.flags);
    // A sound that carries a script takes no place under the live limit; s_scripts has a limit of
    // its own.
    Leave(s_live, sound);
    sound->nextRun = SndGetNow();
    s_scripts.push_back(sound);
    return true;
}

void SndSoundRunScripts() {
    const u32 now = SndGetNow();
    // Works on a copy, because a running script can start further scripts or delete sounds. New
    // ones wait for the next call, and the Contains check skips those deleted meanwhile.
    const std::vector<CSoundImp*> due = s_scripts;
    for (CSoundImp* sound : due) {
        // The signed difference stays right when the clock wraps: with now at 0xFFFFFFF0 and
        // nextRun at 50 it is 66, so the script is not due yet.
        if (!Contains(s_scripts, sound) || (i32)(sound->nextRun - now) > 0)
            continue;
        const u32 wait = SndScriptRun(sound->script);
        u32 preset = 0;
        // The old request is removed first, so the new preset replaces it.
        if (SndScriptTakeEnvironment(sound->script, &preset)) {
            SndRemoveEnvironmentSound(sound);
            SndAddEnvironmentSound(sound, preset);
        }
        // 0 says that the code has ended and that none of its children or music is left.
        if (!wait)
            SndSoundDelete(sound);
        else
            sound->nextRun = now + wait;
    }
}

bool SndSoundHasScript(const CSoundImp* sound) {
    return sound->script != nullptr;
}

u32 SndSoundCountScripts() {
    return (u32)s_scripts.size();
}

SndScriptContext* SndSoundGetScript(HSound handle) {
    const CSoundImp* sound = SndHandleGetSound(handle);
    return sound ? sound->script : nullptr;
}
