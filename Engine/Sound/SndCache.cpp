// The sound data cache: one entry per file and play variant, holding the
// decoded master voice, starting the sounds that wait for it, and dropped
// least-recently-used first past the byte limit.
#include <algorithm>
#include <list>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcRiff.h"
#include "SndInt.h"

namespace {

// A play request finds or creates an entry by name and variant, attaches a sound and runs Update,
// which moves loading along or starts the waiting sounds. Entries still loading, or whose stream
// could not start yet, sit in s_pending, and SndCacheUpdatePending runs Update on them again. When
// an entry loses its last sound it joins the back of s_lru, from whose front SndCacheTrim deletes
// while the byte total is at or above the limit. Each entry's cacheBytes is its share of
// s_cacheBytes, so the two must change together.
constexpr u32 VARIANT_FLAGS = SND_FLAG_PAN | SND_FLAG_PITCH | SND_FLAG_3D;
constexpr u32 MIB = 1u << 20;

}  // namespace

class CSndCacheImp {
public:
    // The sounds using this entry; Delete requires the list to be empty.
    std::vector<CSoundImp*> sounds;
    u32 hash = 0;
    HandleRec* file = nullptr;
    // Turns false when the file cannot be opened, locked, decoded or built into a script. A
    // deferrable sound that was skipped leaves it true, so a later play can try again.
    bool valid = true;
    SndFormat format = {};
    u32 flags = 0;
    SndDeviceSound* master = nullptr;
    u32 cacheBytes = 0;
    bool hasScript = false;
    CSndScriptCode* script = nullptr;
    // Locked from file, so the file has to stay open for as long as this is set.
    const void* data = nullptr;
    u32 dataBytes = 0;
    // Size of the decoded master or of a stream buffer, already included in cacheBytes.
    u32 bufferSize = 0;
    HDecodeTask decodeTask = nullptr;
    CSndFilter* meter = nullptr;
    float level = 0;
    wchar name[SND_NAME_CHARS + 1] = {};
};

namespace {

u32 s_cacheBytes = 0;
u32 s_limit = 16 * MIB;
std::vector<CSndCacheImp*> s_entries;
std::list<CSndCacheImp*> s_pending;
std::list<CSndCacheImp*> s_lru;

bool IsPending(const CSndCacheImp* entry) {
    return std::find(s_pending.begin(), s_pending.end(), entry) != s_pending.end();
}

}  // namespace

// Accepts archive file ids at once. Any other name is refused if it starts with a slash, has a
// drive colon, or contains a part that is exactly two dots: a/../b fails, while a..b/c passes.
// Both slash kinds separate parts.
bool SndNameAllowed(const wchar* name) {
    if (ExtractArchiveFileId(name, nullptr))
        return true;
    if (name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':'))
        return false;
    for (const wchar* part = name; *part;) {
        const wchar* end = part;
        while (*end && *end != '/' && *end != '\\')
            ++end;
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part = *end ? end + 1 : end;
    }
    return true;
}

namespace {

void LogNotFound(const wchar* name) {
    wchar display[PATH_MAX_CHARS];
    FileDisplayName(name, display, arrsize(display));
    LogMsg(LOG_ERROR, u"Sound '%s' not found", display);
}

// Unlocks before closing because unlocking needs the file handle. Both pointers are cleared, so a
// second call does nothing.
void UnlockAndClose(CSndCacheImp* entry) {
    if (entry->data) {
        ASSERTMSG(entry->file, "m_file");
        FileUnlockData(entry->file, entry->data);
        entry->data = nullptr;
        entry->dataBytes = 0;
    }
    if (entry->file) {
        HandleClose(entry->file);
        entry->file = nullptr;
    }
}

bool OpenFile(CSndCacheImp* entry) {
    if (!SndNameAllowed(entry->name)) {
        LogNotFound(entry->name);
        return false;
    }
    u32 error = 0;
    entry->file = FileOpen(entry->name, FILE_OPEN_READ, &error);
    if (!entry->file) {
        LogNotFound(entry->name);
        return false;
    }
    return true;
}

void AddCacheBytes(CSndCacheImp* entry, u32 bytes) {
    entry->cacheBytes += bytes;
    s_cacheBytes += bytes;
}

// A finished whole decode gives the entry its master voice.
void Poll(CSndCacheImp* entry) {
    SndDeviceSound* sound = nullptr;
    u32 bytes = 0;
    SndFormat format = {};
    // The task is still running; the file and its locked data must stay in place, since the task
    // was created on them.
    if (!SndPollDecodeTask(&entry->decodeTask, &sound, &bytes, &format))
        return;
    entry->decodeTask = nullptr;
    entry->master = sound;
    if (sound) {
        entry->bufferSize = bytes;
        entry->format = format;
    }
    // A decode that ends without a voice makes the entry invalid and adds no bytes.
    entry->valid = sound != nullptr;
    if (sound)
        AddCacheBytes(entry, entry->bufferSize);
    UnlockAndClose(entry);
}

bool IsDeferrable(const CSndCacheImp* entry) {
    return SndEvictionClass(entry->flags) < 4;
}

// Takes loading as far as it can go now and returns without waiting; Update calls it again while
// the entry is pending. It ends in one of five ways: a script, a stream, a decode task, a skipped
// deferrable sound, or an invalid entry.
void Load(CSndCacheImp* entry) {
    if (entry->decodeTask) {
        Poll(entry);
        return;
    }
    if (!entry->file) {
        entry->valid = false;
        return;
    }
    if (!FileIsLoaded(entry->file))
        return;
    u32 bytes = 0;
    entry->data = FileLockData(entry->file, &bytes);
    entry->dataBytes = bytes;
    if (!entry->data) {
        UnlockAndClose(entry);
        entry->valid = false;
        return;
    }
    if (RiffGetType(bytes, entry->data) == SND_SCRIPT_RIFF_TYPE) {
        entry->hasScript = true;
        entry->script = SndScriptCodeBuild(entry->data, bytes, entry->name);
        entry->valid = entry->script != nullptr;
        if (entry->script)
            AddCacheBytes(entry, SndScriptCodeBytes(entry->script));
        // The built script replaces the file data, so the file is not kept open.
        UnlockAndClose(entry);
        return;
    }
    const u32 type = entry->flags & SND_FLAG_TYPE_MASK;
    // Sounds of eviction class 4 and up are decoded regardless of load. Lower classes are skipped
    // when their type's volume is below 0.01 or the decode tasks have reached the limit. An out of
    // range type is judged by the volume of type 0.
    const bool loadNow = !IsDeferrable(entry) ||
                         (SndGetTypeVolume(type < SND_NUM_TYPES ? type : 0) >= 0.01f &&
                          SndThreadCountTasks() < SndGetDecodeLimit());
    if (!loadNow) {
        UnlockAndClose(entry);
        return;
    }
    if (entry->flags & SND_FLAG_METER)
        entry->meter = SndFilterCreate(0);
    // A streamed entry gets no master. Its file stays open and locked because
    // SndCacheCreateStreamTask hands that data to each stream.
    if (SndShouldStream(entry->data, bytes, entry->flags)) {
        entry->flags |= SND_FLAG_STREAMING;
        return;
    }
    entry->decodeTask = SndCreateDecodeTask(entry->file, entry->data, bytes, entry->flags, entry->meter);
    // Picks up the result in the same call if the task has already finished.
    Poll(entry);
}

// True while a decode runs or while an open file has not been locked yet. A streaming entry holds
// both file and data, so it does not count as loading.
bool Loading(const CSndCacheImp* entry) {
    return entry->decodeTask || (entry->file && !entry->data && entry->valid);
}

void StartWaiting(CSndCacheImp* entry) {
    bool waiting = false;
    // Works on a copy because deleting a sound can take it out of entry->sounds during the loop.
    const std::vector<CSoundImp*> sounds = entry->sounds;
    for (CSoundImp* sound : sounds) {
        if (SndSoundHasVoice(sound) || SndSoundIsVirtual(sound) || SndSoundHasScript(sound))
            continue;
        if ((entry->flags & SND_FLAG_STREAMING) && entry->valid) {
            // A stream that cannot start yet is no failure: the sound is kept and the entry stays
            // pending for another try. A sound that fails the start below is deleted.
            if (!SndSoundStartStream(sound)) {
                waiting = true;
                continue;
            }
        }
        if (entry->hasScript ? !entry->script || !SndSoundAttachScript(sound, entry->script) : !SndSoundStart(sound))
            SndSoundDelete(sound);
    }
    // Brings s_pending in line with the outcome and avoids a second listing of the same entry.
    const bool pending = IsPending(entry);
    if (!waiting && pending)
        s_pending.remove(entry);
    else if (waiting && !pending)
        s_pending.push_back(entry);
}

void Update(CSndCacheImp* entry) {
    if (!entry->master && !entry->hasScript && !(entry->flags & SND_FLAG_STREAMING) && entry->valid)
        Load(entry);
    if (entry->valid && Loading(entry)) {
        if (!IsPending(entry))
            s_pending.push_back(entry);
    } else {
        StartWaiting(entry);
    }
    if (entry->meter)
        SndFilterRewind(entry->meter);
}

void Delete(CSndCacheImp* entry) {
    ASSERTMSG(entry->sounds.empty(), "!m_sounds.Head()");
    if (entry->master)
        SndGetDevice()->Release(entry->master);
    ASSERTMSG(s_cacheBytes >= entry->cacheBytes, "s_cacheBytes >= m_cacheBytes");
    s_cacheBytes -= entry->cacheBytes;
    UnlockAndClose(entry);
    if (entry->decodeTask)
        HandleClose(entry->decodeTask);
    if (entry->meter)
        SndFilterRelease(entry->meter);
    if (entry->script)
        SndScriptCodeFree(entry->script);
    // The entry has to leave all three lists before it is freed, or they would keep a dangling
    // pointer.
    s_pending.remove(entry);
    s_lru.remove(entry);
    std::erase(s_entries, entry);
    delete entry;
}

// The hash rules out most entries before the names are compared without regard to case. Only the
// pan, pitch and 3D flags separate variants, so one file played both with and without 3D has two
// entries.
CSndCacheImp* Find(const wchar* name, u32 hash, u32 variant) {
    for (CSndCacheImp* entry : s_entries) {
        if (entry->hash == hash && (entry->flags & VARIANT_FLAGS) == variant && !StrCmpI(entry->name, name))
            return entry;
    }
    return nullptr;
}

}  // namespace

// Picks the limit from physical memory: 256 MB gives 16 MiB, 300 gives 32 and 512 gives 64. OpenAL
// gets 16 MiB whatever the memory.
void SndCacheInit() {
    MemSystemStatus status = {};
    MemGetSystemStatus(&status);
    if (status.totalPhysMb < 272 || SndGetDeviceChoice() == SND_DEVICE_OPENAL)
        s_limit = 16 * MIB;
    else if (status.totalPhysMb < 400)
        s_limit = 32 * MIB;
    else
        s_limit = 64 * MIB;
}

void SndCacheDestroy() {
    while (!s_entries.empty()) {
        CSndCacheImp* entry = s_entries.back();
        ASSERT(entry->sounds.empty());
        Delete(entry);
    }
    ASSERTMSG(s_pending.empty(), "!s_pending.Head()");
    ASSERTMSG(s_lru.empty(), "!s_lru.Head()");
}

void SndCachePlay(const wchar* fileName, HSound handle, const SndPlayInfo& info, u32 flags) {
    wchar name[SND_NAME_CHARS + 1];
    // Hashing, lookup and the stored name all use this bounded copy, so an overlong name gives the
    // same key each time.
    StrCopy(name, fileName, SND_NAME_CHARS + 1);
    const u32 hash = StrHashI(name);
    CSndCacheImp* entry = Find(name, hash, flags & VARIANT_FLAGS);
    if (entry) {
        // A unique sound is dropped while the entry has any sound; an idle entry plays it.
        if ((flags & SND_FLAG_UNIQUE) && !entry->sounds.empty())
            return;
        // A deferrable sound that was skipped left neither data nor file: open it again.
        if (entry->valid && !entry->master && !entry->hasScript && !entry->file && !entry->decodeTask &&
            !(entry->flags & SND_FLAG_STREAMING))
            entry->valid = OpenFile(entry);
        SndSoundCreate(entry, handle, info, flags);
        Update(entry);
        return;
    }
    entry = new CSndCacheImp;
    // The entry keeps the flags of its first play. Later plays pass their own flags only to their
    // sound.
    entry->flags = flags;
    entry->hash = hash;
    StrCopy(entry->name, name, SND_NAME_CHARS + 1);
    s_entries.push_back(entry);
    entry->valid = OpenFile(entry);
    s_pending.push_back(entry);
    SndSoundCreate(entry, handle, info, flags);
    Update(entry);
}

void SndCacheUpdatePending() {
    // Update adds to and removes from s_pending, so the loop walks a copy. The lookup in s_entries
    // compares addresses only and skips entries deleted since the copy was made.
    const std::list<CSndCacheImp*> pending = s_pending;
    for (CSndCacheImp* entry : pending) {
        if (std::find(s_entries.begin(), s_entries.end(), entry) != s_entries.end())
            Update(entry);
    }
}

// Entries with sounds are not in s_lru, so the total can stay above the limit while they play.
void SndCacheTrim() {
    while (s_cacheBytes >= s_limit && !s_lru.empty())
        Delete(s_lru.front());
}

void SndCacheOnTypeVolume(u32 type) {
    for (CSndCacheImp* entry : s_entries) {
        for (CSoundImp* sound : entry->sounds)
            SndSoundOnTypeVolume(sound, type);
    }
}

// Script entries survive because they hold code and no device voice. The others must have no
// sounds left, as Delete requires.
void SndCacheFlushForRestart() {
    const std::vector<CSndCacheImp*> entries = s_entries;
    for (CSndCacheImp* entry : entries) {
        if (!entry->hasScript)
            Delete(entry);
    }
}

u32 SndCacheGetBytes() {
    return s_cacheBytes;
}
// Counts bytes that belong to no entry. The caller must give back the same amount through
// SndCacheRemoveBytes, since deleting entries does not.
void SndCacheAddBytes(u32 bytes) {
    s_cacheBytes += bytes;
}
void SndCacheRemoveBytes(u32 bytes) {
    ASSERT(s_cacheBytes >= bytes);
    s_cacheBytes -= bytes;
}
u32 SndCacheGetLimit() {
    return s_limit;
}

void SndCacheAddSound(CSndCacheImp* entry, CSoundImp* sound) {
    entry->sounds.push_back(sound);
    s_lru.remove(entry);
}

// Joining at the back keeps the entry idle longest at the front, where trimming starts.
void SndCacheRemoveSound(CSndCacheImp* entry, CSoundImp* sound) {
    std::erase(entry->sounds, sound);
    if (entry->sounds.empty())
        s_lru.push_back(entry);
}

SndDeviceSound* SndCacheCreateVoice(CSndCacheImp* entry) {
    if (!entry->valid)
        return nullptr;
    ASSERTMSG(!(entry->flags & SND_FLAG_STREAMING), "!(m_flags & SND_FLAG_STREAMING)");
    if (!entry->master)
        return nullptr;
    SndDeviceSound* voice = SndGetDevice()->DuplicateSound(entry->master);
    if (voice)
        return voice;
    // When duplication fails, the master is given up and its bytes are uncounted. The entry stays
    // valid with no file open, which is the state in which SndCachePlay opens the file again.
    SndGetDevice()->Release(entry->master);
    ASSERTMSG(s_cacheBytes >= entry->cacheBytes, "s_cacheBytes >= m_cacheBytes");
    s_cacheBytes -= entry->cacheBytes;
    entry->cacheBytes = 0;
    entry->master = nullptr;
    return nullptr;
}

const SndFormat& SndCacheGetFormat(const CSndCacheImp* entry) {
    return entry->format;
}
u32 SndCacheGetFlags(const CSndCacheImp* entry) {
    return entry->flags;
}
void SndCacheInvalidate(CSndCacheImp* entry) {
    entry->valid = false;
}

void SndCacheMeterTick(CSndCacheImp* entry, u32 ms) {
    if (!entry->meter)
        return;
    SndFilterSetStep(entry->meter, ms);
    entry->level = SndFilterRead(entry->meter);
}

float SndCacheGetLevel(const CSndCacheImp* entry) {
    return entry->level;
}

HDecodeTask SndCacheCreateStreamTask(CSndCacheImp* entry) {
    return SndCreateDecodeTask(entry->file, entry->data, entry->dataBytes, entry->flags, entry->meter);
}

// Records the size and adds it to both totals. SndCacheReleaseBufferBytes subtracts the last size
// recorded, so the buffers of one entry must be equally large: two adds of 100 need two releases
// of 100.
void SndCacheAddBufferBytes(CSndCacheImp* entry, u32 bytes) {
    entry->bufferSize = bytes;
    AddCacheBytes(entry, bytes);
}

void SndCacheReleaseBufferBytes(CSndCacheImp* entry) {
    ASSERTMSG(s_cacheBytes >= entry->bufferSize, "s_cacheBytes >= m_bufferSize");
    ASSERTMSG(entry->cacheBytes >= entry->bufferSize, "m_cacheBytes >= m_bufferSize");
    s_cacheBytes -= entry->bufferSize;
    entry->cacheBytes -= entry->bufferSize;
}
