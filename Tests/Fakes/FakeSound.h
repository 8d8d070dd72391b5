// Recording fake of the sound module (Engine/Sound/Sound.h): calls go to
// FakeCalls ("SndSetDeviceChoice 1", "SndSetVar 0x30027bea 1",
// "SndSetActive 0", ...); the options are kept (FakeSoundGet).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlMath.h"
#include "Engine/Sound/Sound.h"
#include "Fakes/FakeCalls.h"

// The options the setters store and the getters read back; the device's
// states and what SndResetSettings restores are the script's. Reset it with
// FakeSoundGet() = {}.
struct FakeSoundOptions {
    float typeVolume[SND_NUM_TYPES] = {1, 1, 1, 1, 1};
    u32 quality = 2;
    i32 outputOption = 0;
    bool hardware3d = false;
    bool eax = false;
    bool openAl = true;
    bool globalFocus = false;
};
// A positioned sound as SndPlay3d made it, with what was done to it since.
struct FakeSound3d {
    u32 number = 0;  // the order of its start, as the call lines name it
    std::u16string file;
    u32 flags = 0;
    Vec3 position{};
    float distance = 0;
    std::map<u32, i32> scriptVars;
    bool started = false;  // SndStart
};
struct FakeSound {
    FakeSoundOptions options;
    FakeSoundOptions defaults;  // SndResetSettings copies them to options
    u32 speakerMode = SND_SPEAKER_STEREO;
    u32 musicPluginState = SND_MUSIC_PLUGIN_NONE;
    // Positioned sounds report that they ended from SndSetPosition and
    // SndIsActive while this is set.
    bool soundsEnded = false;
    // What SndGetLevel answers for any sound.
    float level = 0;
    // SndPlay of these file names returns no sound.
    std::vector<std::u16string> failPlays;
    // What SndGetDetailLevel answers.
    u32 detailLevel = SND_DETAIL_FULL;
    // Every SndPlay3d since the last reset, in order.
    std::vector<FakeSound3d> plays3d;
    // What SndGetMusicMode answers; SndSetMusicState sets it, as the sound
    // layer's music variable does.
    i32 musicMode = 0;
    // Script callbacks and their values by key: SndRegisterCallback records
    // "SndRegisterCallback 0x9f04894d 0", SndUnregisterCallback
    // "SndUnregisterCallback 0x9f04894d"; FakeSoundInvokeCallback calls one as
    // a music script would. SndFadeTypeVolume records "SndFadeTypeVolume 1 0.5 250".
    std::map<u32, std::pair<SndCallback, i32>> callbacks;
};
FakeSound& FakeSoundGet();
// Calls the callback registered for the key, if any: 1 when there was one.
bool FakeSoundInvokeCallback(u32 key);
// Positioned sounds are real handles (closed with HandleClose) and record
// "SndPlay3d <file> 0x<flags> <x> <y> <z> <distance>" with the file name in
// ASCII and the numbers as %g; "SndSetScriptVar <n> 0x<id> <value>" and
// "SndSetPosition <n> <x> <y> <z>" and "SndStart <n>" name the sound by the
// order of its start (1 for the first since the last FakeSoundResetHandles).
void FakeSoundResetHandles();
// SndPlay records "SndPlay <file> <flags>" (the file name as %04x code
// units); a play that gives a handle (no SND_FLAG_NO_HANDLE, not in
// failPlays) appends " #<n>", n numbered with the positioned sounds.
// "SndStop <n> <ms>", "SndSetVolume <n> <volume>" and, when the last handle
// of a SndPlay sound closes, "HandleClose <n>" name the sound by its number.
// The file (in ASCII) of sound n since the last FakeSoundResetHandles.
std::string FakeSoundFile(u32 number);
