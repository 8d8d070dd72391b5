// Music: streamed sounds of type 3 in a queue where only the first plays;
// the adaptive-music plug-in's audio instead of the file when it is loaded.
#include <algorithm>
#include <list>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcRiff.h"
#include "SndInt.h"

namespace {

// Runs a queue of music requests, advancing only the front entry, by one step per SndMusicUpdate.
// SndMusicPlay appends an entry; its steps open a source, load it and play it, and both a plug-in
// token and a locked file end up as a decode task that yields the device sound. Stop only begins
// the end: the entry stays queued until its state is done, and a later update deletes it. A handle
// and its entry point at each other, and whichever goes first clears the other's pointer.
constexpr u32 HANDLE_KEY_MUSIC = HANDLE_KEY('a', 'm', 'u', 's');
constexpr u32 DEFAULT_FADE_MS = 1000;
// Play tests for strictly more than this, so a volume step comes after 50 ms or more.
constexpr u32 ENVELOPE_STEP_MS = 49;
constexpr u32 MUSIC_CATEGORY = 0x300A2B5B;

enum : u32 { STATE_OPEN, STATE_LOAD, STATE_PLAY, STATE_STOPPING, STATE_DONE };

class CMusicHandle;

struct Music {
    CMusicHandle* handle = nullptr;
    HDecodeTask task = nullptr;
    SndPlayInfo info;
    SndDeviceSound* buffer = nullptr;
    u32 state = STATE_OPEN;
    HandleRec* file = nullptr;
    const void* data = nullptr;
    u32 bytes = 0;
    u32 lastEnvelope = 0;
    u32 fadeMs = DEFAULT_FADE_MS;
    SndFormat format = {};
    wchar name[PATH_MAX_CHARS] = {};
};

std::list<Music*> s_queue;
// What SndPluginStart receives: element 0 stays 1, SndMusicUpdate refreshes 1 and 2 before each
// step, and SndMusicSetValues fills 3 to 5.
i32 s_block[6] = {1, 0, 0, 0, 0, 0};

void Stop(Music* music);

class CMusicHandle final : public CHandleObject {
public:
    // Closing the handle stops the music but does not free it. The links are cut first because the
    // entry stays queued, perhaps through a fade, and Delete would otherwise write to a handle
    // object that is gone.
    ~CMusicHandle() override {
        if (!music)
            return;
        music->handle = nullptr;
        Music* owned = music;
        music = nullptr;
        Stop(owned);
    }
    Music* music = nullptr;
};

bool Queued(const Music* music) {
    return std::find(s_queue.begin(), s_queue.end(), music) != s_queue.end();
}

void NoFinish(void*) {}

// The queue is searched before the pointer is followed, so a music already deleted is never read.
// Reaching STATE_DONE lets the next update remove the entry.
void OnTaskDeleted(void* param) {
    auto* music = (Music*)param;
    if (Queued(music) && s_queue.front() == music && music->state == STATE_STOPPING)
        music->state = STATE_DONE;
}

// Frees an entry in any state, without a fade. The handle lives on with a null music, which its
// users take as no longer active.
void Delete(Music* music) {
    if (music->handle) {
        music->handle->music = nullptr;
        music->handle = nullptr;
    }
    // The lock is given back while the file handle is still open, so this has to come before
    // HandleClose on the file.
    if (music->data)
        FileUnlockData(music->file, music->data);
    if (music->task) {
        // Replaces OnTaskDeleted, so that closing the task cannot call back with a music about to
        // be freed.
        SndSetFinishCallback(music->task, NoFinish, nullptr);
        HandleClose(music->task);
    }
    if (music->file)
        HandleClose(music->file);
    if (music->buffer)
        SndGetDevice()->Release(music->buffer);
    s_queue.remove(music);
    delete music;
}

void LogOpenFailure(const Music* music, u32 error) {
    wchar display[PATH_MAX_CHARS];
    FileDisplayName(music->name, display, arrsize(display));
    LogMsg(LOG_ERROR, u"Music '%s' failed to open (%d)", display, (int)error);
}

i32 FinalVolume(const Music* music) {
    return SndComputeFinalVolume(music->info, SndCategoryFind(MUSIC_CATEGORY)->volume);
}

// Safe to repeat: a music already stopping or done is left as it is. With a task the entry waits
// in STATE_STOPPING for OnTaskDeleted; without one, such as an entry still waiting to open, it is
// done at once.
void Stop(Music* music) {
    if (music->state == STATE_STOPPING || music->state == STATE_DONE)
        return;
    if (music->buffer) {
        // The fade has to start before the release, since the entry gives up its pointer right
        // after. A sound that has already ended gets no fade.
        if (SndGetDevice()->IsPlaying(music->buffer))
            SndStartFade(music->buffer, music->fadeMs, music->info.finalVolume);
        SndGetDevice()->Release(music->buffer);
        music->buffer = nullptr;
    }
    if (music->task) {
        music->state = STATE_STOPPING;
        SndSetFinishCallback(music->task, OnTaskDeleted, music);
    } else {
        music->state = STATE_DONE;
    }
}

bool Open(Music* music) {
    u32 error = 0;
    // A name that SndNameAllowed refuses never reaches FileOpen and is logged with error 0.
    music->file = SndNameAllowed(music->name) ? FileOpen(music->name, FILE_OPEN_READ, &error) : nullptr;
    if (!music->file)
        LogOpenFailure(music, error);
    return music->file != nullptr;
}

// Returns 1 to be called again and 0 to have the entry deleted. A file takes several updates: wait
// until it is loaded, lock it and create the task, then poll that task. A plug-in stream arrives
// with its task set and goes straight to polling.
u32 Load(Music* music) {
    if (music->task) {
        SndDeviceSound* sound = nullptr;
        u32 bytes = 0;
        if (!SndPollDecodeTask(&music->task, &sound, &bytes, &music->format))
            return 1;
        // The poll is finished but gave no sound, so the entry is dropped.
        if (!sound)
            return 0;
        music->buffer = sound;
        // Computed only now, so volume changes made while loading are heard from the first sample.
        music->info.finalVolume = FinalVolume(music);
        SndGetDevice()->Play(music->info, music->format, sound);
        music->lastEnvelope = SndGetNow();
        music->state = STATE_PLAY;
        return 1;
    }
    if (!FileIsLoaded(music->file))
        return 1;
    u32 bytes = 0;
    music->data = FileLockData(music->file, &bytes);
    music->bytes = bytes;
    // Missing or empty data and script RIFF files cannot be played as music; returning 0 leaves
    // the unlocking to Delete.
    if (!music->data || !bytes || RiffGetType(bytes, music->data) == SND_SCRIPT_RIFF_TYPE)
        return 0;
    music->task = SndCreateDecodeTask(music->file, music->data, bytes, music->info.flags, nullptr);
    ASSERTMSG(music->task, "m_decodeTask");
    return 1;
}

u32 Play(Music* music) {
    const u32 elapsed = SndGetNow() - music->lastEnvelope;
    if (elapsed > ENVELOPE_STEP_MS) {
        music->lastEnvelope = SndGetNow();
        SndPlayInfo& info = music->info;
        if (info.flags & SND_FLAG_VOLUME_ENVELOPE) {
            info.playVolume = SndEnvelopeAdvance(&info.volumeEnvelope, elapsed);
            // The envelope ends on its last key: with 3 keys, cursor 2 clears the flag, and
            // playVolume keeps the value it reached.
            if (info.volumeEnvelope.cursor + 1 >= info.volumeEnvelope.m_keys.Count())
                info.flags &= ~SND_FLAG_VOLUME_ENVELOPE;
        }
        // Recomputed even without an envelope, so a changed category volume is picked up here; the
        // device is called only when the result differs.
        const i32 volume = FinalVolume(music);
        if (volume != info.finalVolume) {
            info.finalVolume = volume;
            SndGetDevice()->SetVolume(music->buffer, volume);
        }
    }
    // The sound has run out. Stop moves the entry on, and the 1 returned below keeps it queued
    // until a later step finds it done.
    if (!SndGetDevice()->IsPlaying(music->buffer))
        Stop(music);
    return 1;
}

u32 StepState(Music* music) {
    switch (music->state) {
        case STATE_OPEN:
            // SND_FLAG_MUSIC_FILE skips the plug-in. Otherwise token 0 means that it is not loaded
            // or declined to start, and the file is opened instead.
            if (const u32 token = music->info.flags & SND_FLAG_MUSIC_FILE ? 0 : SndPluginStart(s_block)) {
                music->task = SndCreatePluginStream(token);
                music->info.playVolume = SndPluginGetVolume(token);
                music->info.flags |= SND_FLAG_VOLUME;
            } else if (!Open(music)) {
                return 0;
            }
            music->state = STATE_LOAD;
            return 1;
        case STATE_LOAD:
            return Load(music);
        case STATE_PLAY:
            return Play(music);
        case STATE_STOPPING:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

HMusic SndMusicPlay(const wchar* fileName, const SndPlayInfo& info) {
    ASSERTMSG(!(info.flags & SND_FLAG_NO_HANDLE), "!(info.flags & SND_FLAG_NO_HANDLE)");
    auto* object = new CMusicHandle;
    HMusic handle = HandleCreate(object, "HMusic", HANDLE_KEY_MUSIC, nullptr, nullptr);
    // On the null device the handle is valid but has no music, so SndMusicIsActive reports false
    // and nothing is queued.
    if (SndIsNullDevice())
        return handle;
    auto* music = new Music;
    SndCopyPlayInfo(&music->info, info);
    music->info.flags |= SND_FLAG_STREAMING | SND_FLAG_CATEGORY;
    music->info.category = MUSIC_CATEGORY;
    StrCopy(music->name, fileName, PATH_MAX_CHARS);
    music->handle = object;
    object->music = music;
    // Without SND_FLAG_QUEUE the front is told to stop, yet the new entry still waits behind it
    // until it is done. If A plays and B then C are requested, B is deleted along with A and C
    // starts at the next update.
    if (!s_queue.empty() && !(info.flags & SND_FLAG_QUEUE))
        Stop(s_queue.front());
    s_queue.push_back(music);
    return handle;
}

bool SndMusicIsActive(HMusic handle) {
    return static_cast<CMusicHandle*>(HandleGetObject(handle, HANDLE_KEY_MUSIC))->music != nullptr;
}

void SndMusicSetVolume(HMusic handle, float volume) {
    Music* music = static_cast<CMusicHandle*>(HandleGetObject(handle, HANDLE_KEY_MUSIC))->music;
    if (!music)
        return;
    // Kept in the play info as well, so a volume set before the sound exists is applied when Load
    // starts it.
    music->info.ownVolume = SndLinearToMb(std::clamp(volume, 0.0f, 1.0f));
    music->info.finalVolume = FinalVolume(music);
    if (music->buffer)
        SndGetDevice()->SetVolume(music->buffer, music->info.finalVolume);
}

void SndMusicSetValues(i32 a, i32 b, i32 c) {
    s_block[3] = a;
    s_block[4] = b;
    s_block[5] = c;
}

void SndMusicOnTypeVolume(u32 type) {
    if (type != SND_TYPE_MUSIC || s_queue.empty())
        return;
    // Only the front can own a device sound; those waiting compute their volume in Load.
    Music* music = s_queue.front();
    music->info.finalVolume = FinalVolume(music);
    if (music->buffer)
        SndGetDevice()->SetVolume(music->buffer, music->info.finalVolume);
}

void SndMusicUpdate() {
    s_block[1] = SndGetVar(SND_VAR_MUSIC_MODE);
    s_block[2] = SndGetVar(SND_VAR_MUSIC_CONTEXT);
    if (s_queue.empty() || StepState(s_queue.front()))
        return;
    Delete(s_queue.front());
    // The newest request wins: only the last waiting music stays.
    while (s_queue.size() > 1)
        Delete(s_queue.front());
}

// Waiting entries are deleted from the back, which spares the front so that it can fade out.
void SndMusicStopAll() {
    while (s_queue.size() > 1)
        Delete(s_queue.back());
    if (!s_queue.empty())
        Stop(s_queue.front());
}

void SndMusicFade(u32 ms) {
    while (s_queue.size() > 1)
        Delete(s_queue.back());
    if (!s_queue.empty()) {
        // Set before Stop, which passes it to SndStartFade. A request for 5000 ms fades over 3500.
        s_queue.front()->fadeMs = std::min<u32>(ms, 3500);
        Stop(s_queue.front());
    }
}

void SndMusicDeleteAll() {
    while (!s_queue.empty())
        Delete(s_queue.front());
}

u32 SndMusicCount() {
    return (u32)s_queue.size();
}

u32 SndMusicCurrentFadeMs() {
    return s_queue.empty() ? 0 : s_queue.front()->fadeMs;
}
