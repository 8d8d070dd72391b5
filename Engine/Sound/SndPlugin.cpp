// The adaptive-music plug-in: loaded through its platform layer at each
// decode thread start, and asked for audio by token so that a stale stream
// reads nothing.
#include <algorithm>
#include <atomic>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Platform/MusicPlugin/MusicPlugin.h"
#include "SndInt.h"

namespace {

// Loads the plug-in, resolves its eight exports and hands its audio out by token. SndPluginLoad
// has to reach the ready state before SndPluginStart can give a token; the stop, format, data and
// volume calls then compare their token with the current one and do nothing for a stale one. A
// failed load and SndPluginUnload both end in Release, which clears the entries, the module and
// the token together.
constexpr u32 PATH_CHARS = 512;

enum : u32 { STATE_NONE, STATE_REGISTERED, STATE_READY, STATE_PLAYING };

using InitializeProc = i32 (*)();
using VoidProc = void (*)();
using StartProc = i32 (*)(const i32* block);
using GetFormatProc = i32 (*)(SndFormat* format);
using GetDataProc = u32 (*)(void* buffer, u32 bytes);
using GetVolumeProc = i32 (*)(u32 token);

struct Entries {
    InitializeProc initialize;
    VoidProc destroy;
    void* setLogging;  // resolved, never called
    StartProc start;
    VoidProc stop;
    GetFormatProc getFormat;
    GetDataProc getData;
    GetVolumeProc getVolume;
};
// The order is fixed: SndPluginLoad reads the results by index, 1 being destroy, and fills Entries
// in the same sequence.
constexpr const char* EXPORTS[] = {"ArtistryInitialize", "ArtistryDestroy",   "ArtistrySetLogging",
                                   "ArtistryStart",      "ArtistryStop",      "ArtistryGetFormat",
                                   "ArtistryGetData",    "ArtistryGetVolume"};

Entries s_instance = {};
MusicPluginModule* s_module = nullptr;
std::atomic<u32> s_state{STATE_NONE};
std::atomic<u32> s_token{0};  // the current instance, 0 none
// Release does not reset this, so a token from before a reload does not match the first one given
// after it.
u32 s_lastToken = 0;

void Release() {
    // Called before the unload, because the function lives in the module.
    if (s_instance.destroy)
        s_instance.destroy();
    s_instance = {};
    if (s_module)
        MusicPluginUnload(s_module);
    s_module = nullptr;
    s_token = 0;
    // STATE_REGISTERED survives, so a plug-in that has a folder but failed to load can be told
    // from none at all.
    if (s_state != STATE_REGISTERED)
        s_state = STATE_NONE;
}

bool Current(u32 token) {
    return token && token == s_token.load();
}

}  // namespace

void SndPluginLoad() {
    s_state = STATE_NONE;
    wchar folder[PATH_CHARS + 1] = {};
    if (!MusicPluginReadPath(folder, PATH_CHARS + 1) || !folder[0])
        return;
    s_state = STATE_REGISTERED;
    wchar library[PATH_CHARS + 1];
    PathJoin(library, folder, MUSIC_PLUGIN_LIBRARY, PATH_CHARS + 1);
    s_module = MusicPluginLoad(library);
    if (!s_module) {
        Release();
        return;
    }
    void* found[8] = {};
    for (u32 i = 0; i < 8; ++i) {
        found[i] = MusicPluginGetExport(s_module, EXPORTS[i]);
        // One missing export rejects the whole plug-in. If index 0 or 1 is missing, found[1] is
        // still null and Release skips destroy.
        if (!found[i]) {
            // ArtistryDestroy is called if it was found.
            s_instance.destroy = (VoidProc)found[1];
            Release();
            return;
        }
    }
    s_instance = {(InitializeProc)found[0], (VoidProc)found[1],    found[2],
                  (StartProc)found[3],      (VoidProc)found[4],    (GetFormatProc)found[5],
                  (GetDataProc)found[6],    (GetVolumeProc)found[7]};
    // Zero means failure; Release then still calls destroy.
    if (!s_instance.initialize()) {
        Release();
        return;
    }
    s_state = STATE_READY;
}

void SndPluginUnload() {
    Release();
}

u32 SndPluginGetState() {
    return s_state;
}

u32 SndPluginStart(const i32* block) {
    if (!s_instance.start || !s_instance.start(block))
        return 0;
    // Zero means no instance, so after 0xFFFFFFFF the counter goes to 1.
    if (++s_lastToken == 0)
        s_lastToken = 1;
    // Replacing the token is enough to make the previous stream stale, even if it was never
    // stopped.
    s_token = s_lastToken;
    s_state = STATE_PLAYING;
    return s_lastToken;
}

void SndPluginStop(u32 token) {
    // A late stop for token 4 must not end the music of token 5.
    if (!Current(token))
        return;
    ASSERTMSG(s_instance.stop, "s_instance.stop");
    s_instance.stop();
    s_token = 0;
    s_state = STATE_READY;
}

bool SndPluginGetFormat(u32 token, SndFormat* format) {
    if (!Current(token))
        return false;
    ASSERTMSG(s_instance.getFormat, "s_instance.getFormat");
    return s_instance.getFormat(format) != 0;
}

// Repeats the request until the buffer is full or the plug-in gives 0. With 4096 bytes asked,
// answers of 3000 and 1096 fill it, while 3000 and then 0 return 3000.
u32 SndPluginGetData(u32 token, void* buffer, u32 bytes) {
    if (!Current(token))
        return 0;
    ASSERTMSG(s_instance.getData, "s_instance.getData");
    u32 got = 0;
    while (got < bytes) {
        const u32 n = s_instance.getData((u8*)buffer + got, bytes - got);
        if (!n)
            break;
        // A plug-in that claims more than asked gives only what fits.
        got += std::min(n, bytes - got);
    }
    return got;
}

i32 SndPluginGetVolume(u32 token) {
    if (!Current(token))
        return 0;
    ASSERTMSG(s_instance.getVolume, "s_instance.getVolume");
    return s_instance.getVolume(token);
}
