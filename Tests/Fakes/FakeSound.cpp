/*
 * Replaces the sound module with functions that log their calls to FakeCalls and play nothing.
 * Setters with a matching getter also store their value in the FakeSound object, where tests
 * script the answers too. Plays create real handles around a small numbered object, and later
 * calls turn the handle back into that number for their log line. The numbering and the file names
 * live outside FakeSound, so assigning a fresh FakeSound does not restart them;
 * FakeSoundResetHandles does.
 */
#include "Fakes/FakeSound.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "Base/Rtl/RtlHandle.h"

namespace {

void Call(const std::string& text) {
    FakeCalls().push_back(text);
}

// Writes each code unit as four hex digits with spaces between, so "ab" becomes "0061 0062" and
// names that are not readable text still log exactly. The name must not be null; an empty one
// gives an empty string.
std::string Name(const wchar* fileName) {
    std::string out;
    // Room for the longest piece: a space, four digits and the terminator.
    char hex[8];
    for (const wchar* c = fileName; *c; ++c) {
        std::snprintf(hex, sizeof(hex), "%s%04x", out.empty() ? "" : " ", (unsigned)*c);
        out += hex;
    }
    return out;
}

}  // namespace

FakeSound& FakeSoundGet() {
    static FakeSound s_fake;
    return s_fake;
}

void SndSetDeviceChoice(i32 choice) {
    Call("SndSetDeviceChoice " + std::to_string(choice));
}

void SndSetVar(u32 key, i32 value) {
    char text[64];
    std::snprintf(text, sizeof(text), "SndSetVar 0x%08x %d", key, value);
    Call(text);
}

void SndRegisterCallback(SndCallback fn, u32 key, i32 value) {
    char text[64];
    std::snprintf(text, sizeof(text), "SndRegisterCallback 0x%08x %d", key, value);
    Call(text);
    // Registering a key again replaces its callback and value. The function itself is not in the
    // log line.
    FakeSoundGet().callbacks[key] = {fn, value};
}

void SndUnregisterCallback(u32 key) {
    char text[64];
    std::snprintf(text, sizeof(text), "SndUnregisterCallback 0x%08x", key);
    Call(text);
    FakeSoundGet().callbacks.erase(key);
}

// Logged only: SndGetTypeVolume goes on answering the volume last set, not the fade's target.
void SndFadeTypeVolume(u32 type, float scale, u32 ms) {
    char text[64];
    std::snprintf(text, sizeof(text), "SndFadeTypeVolume %u %g %u", type, double(scale), ms);
    Call(text);
}

void SndLoadCategories(const wchar* fileName) {
    Call("SndLoadCategories " + Name(fileName));
}

void SndLoadEnvironments(const wchar* fileName) {
    Call("SndLoadEnvironments " + Name(fileName));
}

void SndInitialize(i32 seed) {
    Call("SndInitialize " + std::to_string(seed));
}

void SndShutdown() {
    Call("SndShutdown");
}

void SndSetActive(bool active) {
    Call(std::string("SndSetActive ") + (active ? "1" : "0"));
}

void SndSetMasterVolume(float volume) {
    char text[48];
    std::snprintf(text, sizeof(text), "SndSetMasterVolume %g", volume);
    Call(text);
}
void SndSetTypeVolume(u32 type, float volume) {
    char text[48];
    std::snprintf(text, sizeof(text), "SndSetTypeVolume %u %g", type, volume);
    Call(text);
    // A type out of range is still logged but must not index the array; SndGetTypeVolume answers 0
    // for it.
    if (type < SND_NUM_TYPES)
        FakeSoundGet().options.typeVolume[type] = volume;
}
void SndSetQuality(i32 quality) {
    Call("SndSetQuality " + std::to_string(quality));
    FakeSoundGet().options.quality = (u32)quality;
}
void SndSetOutputOption(i32 option) {
    Call("SndSetOutputOption " + std::to_string(option));
    FakeSoundGet().options.outputOption = option;
}
void SndSetHardware3d(bool on) {
    Call(std::string("SndSetHardware3d ") + (on ? "1" : "0"));
    FakeSoundGet().options.hardware3d = on;
}
void SndSetEax(bool on) {
    Call(std::string("SndSetEax ") + (on ? "1" : "0"));
    FakeSoundGet().options.eax = on;
}
void SndSetOpenAl(bool on) {
    Call(std::string("SndSetOpenAl ") + (on ? "1" : "0"));
    FakeSoundGet().options.openAl = on;
}
void SndSetGlobalFocus(bool on) {
    Call(std::string("SndSetGlobalFocus ") + (on ? "1" : "0"));
    FakeSoundGet().options.globalFocus = on;
}
void SndSetRolloff(float rolloff, float minFactor, float maxFactor, float defaultDistance) {
    char line[128];
    std::snprintf(line, sizeof(line), "SndSetRolloff %g %g %g %g", rolloff, minFactor, maxFactor, defaultDistance);
    Call(line);
}
void SndSetWindow(void* window) {
    // Logs only whether there is a window, as its address would differ from run to run.
    Call(std::string("SndSetWindow ") + (window ? "window" : "0"));
}
void SndUpdate() {
    Call("SndUpdate");
}

namespace {
// Declared early because its definition needs FakeSoundObject and the file table further down.
HSound Play2d(const wchar* fileName, u32 flags);
}  // namespace

HSound SndPlay(const wchar* fileName, u32 flags) {
    return Play2d(fileName, flags);
}

float SndGetTypeVolume(u32 type) {
    return type < SND_NUM_TYPES ? FakeSoundGet().options.typeVolume[type] : 0;
}
i32 SndGetQuality() {
    return (i32)FakeSoundGet().options.quality;
}
i32 SndGetOutputOption() {
    return FakeSoundGet().options.outputOption;
}
bool SndGetHardware3d() {
    return FakeSoundGet().options.hardware3d;
}
bool SndGetEaxEnabled() {
    return FakeSoundGet().options.eax;
}
bool SndGetOpenAl() {
    return FakeSoundGet().options.openAl;
}
bool SndGetGlobalFocus() {
    return FakeSoundGet().options.globalFocus;
}
i32 SndGetSpeakerMode() {
    return FakeSoundGet().speakerMode;
}
u32 SndGetMusicPluginState() {
    return FakeSoundGet().musicPluginState;
}
// The mode is kept for SndGetMusicMode, while the track shows up only in the log, as unsigned hex:
// -1 reads 0xFFFFFFFF.
void SndSetMusicState(i32 mode, i32 track) {
    char text[48];
    std::snprintf(text, sizeof(text), "SndSetMusicState %d 0x%08X", mode, (u32)track);
    Call(text);
    FakeSoundGet().musicMode = mode;
}
i32 SndGetMusicMode() {
    return FakeSoundGet().musicMode;
}
bool FakeSoundInvokeCallback(u32 key) {
    const auto found = FakeSoundGet().callbacks.find(key);
    if (found == FakeSoundGet().callbacks.end())
        return false;
    // The iterator is not touched after the call, so a callback that unregisters its own key does
    // not leave this function reading an erased entry.
    found->second.first(found->second.second);
    return true;
}
void SndResetSettings() {
    Call("SndResetSettings");
    // Copies all options in one go, so the log gets the single reset line and none of the setters'
    // lines.
    FakeSoundGet().options = FakeSoundGet().defaults;
}

// The listener's place changes every frame: kept, not logged.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"
void SndSetListener(const Vec3* position, const Vec3* forward) {
    ASSERT(position && forward);
}
// The map hands over its line of sight with every map: kept, not logged.
void SndSetLineOfSight(SndLineOfSightProc) {}

namespace {

// The last number given out, shared by 2D and positioned sounds. It is raised before use, so 0
// never names a sound.
u32 s_soundNumber;

// The object behind a sound handle. Its destructor does the logging of a close, and only for 2D
// sounds, since Play2d sets recordClose and SndPlay3d does not.
struct FakeSoundObject final : CHandleObject {
    u32 number = 0;
    bool recordClose = false;
    ~FakeSoundObject() override {
        if (recordClose)
            Call("HandleClose " + std::to_string(number));
    }
};

std::map<u32, std::string>& Files() {
    static std::map<u32, std::string> s_files;
    return s_files;
}

std::string Ascii(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? (char)*text : '?';
    return out;
}

// The key must match the one given to HandleCreate in both play functions; the cast relies on
// objects under that key being FakeSoundObject. No object gives 0.
u32 Number(HSound sound) {
    CHandleObject* object = HandleGetObject(sound, HANDLE_KEY('s', 'n', 'd', ' '));
    return object ? static_cast<FakeSoundObject*>(object)->number : 0;
}

}  // namespace

// A handle still open keeps its old number, which a new sound may then get as well, so close the
// sounds before calling this.
void FakeSoundResetHandles() {
    s_soundNumber = 0;
    Files().clear();
    FakeSoundGet().plays3d.clear();
}

HSound SndPlay3d(const wchar* fileName, u32 flags, const Vec3* position, float distance) {
    ASSERT(fileName && position);
    char text[160];
    std::snprintf(text, sizeof(text), " 0x%x %g %g %g %g", flags, position->x, position->y, position->z, distance);
    Call("SndPlay3d " + Ascii(fileName) + text);
    auto* object = new FakeSoundObject;
    object->number = ++s_soundNumber;
    // The entry is not removed when the handle closes, so a test can look up the file of a sound
    // that has ended.
    Files()[object->number] = Ascii(fileName);
    FakeSound3d play;
    play.number = object->number;
    play.file = fileName;
    play.flags = flags;
    play.position = *position;
    play.distance = distance;
    FakeSoundGet().plays3d.push_back(play);
    return HandleCreate(object, "HSound", HANDLE_KEY('s', 'n', 'd', ' '), nullptr, nullptr);
}

namespace {
// Finds the record by number. 2D sounds have none, so calls on them are only logged. The pointer
// goes into the plays3d vector and is good only until the next SndPlay3d, which may move the
// elements.
FakeSound3d* Play3dOf(HSound sound) {
    const u32 number = Number(sound);
    for (FakeSound3d& play : FakeSoundGet().plays3d)
        if (play.number == number)
            return &play;
    return nullptr;
}
}  // namespace

void SndSetScriptVar(HSound sound, u32 variable, i32 value) {
    char text[96];
    std::snprintf(text, sizeof(text), "SndSetScriptVar %u 0x%x %u", Number(sound), variable, value);
    Call(text);
    if (FakeSound3d* play = Play3dOf(sound))
        play->scriptVars[variable] = value;
}

void SndStart(HSound sound) {
    Call("SndStart " + std::to_string(Number(sound)));
    if (FakeSound3d* play = Play3dOf(sound))
        play->started = true;
}

u32 SndGetDetailLevel() {
    return FakeSoundGet().detailLevel;
}

// The new place goes to the log alone; the record's position stays where the sound was started.
// The answer is 1 while the sound counts as playing, else 0.
u32 SndSetPosition(HSound sound, const Vec3* position) {
    ASSERT(position);
    char text[128];
    std::snprintf(text, sizeof(text), "SndSetPosition %u %g %g %g", Number(sound), position->x, position->y, position->z);
    Call(text);
    return sound && !FakeSoundGet().soundsEnded ? 1 : 0;
}

// soundsEnded covers every sound at once; SndStop does not change this answer.
bool SndIsActive(HSound sound) {
    return sound && !FakeSoundGet().soundsEnded;
}

float SndGetLevel(HSound) {
    return FakeSoundGet().level;
}

// --- 2D sounds: real handles unless the play asks for none or is scripted to fail ---
namespace {

HSound Play2d(const wchar* fileName, u32 flags) {
    ASSERT(fileName);
    const std::vector<std::u16string>& fails = FakeSoundGet().failPlays;
    std::string line = "SndPlay " + Name(fileName) + " " + std::to_string(flags);
    // A play without a handle uses up no number: if the first play fails and the second succeeds,
    // the second is #1. A name in failPlays must match in full.
    if ((flags & SND_FLAG_NO_HANDLE) || std::find(fails.begin(), fails.end(), fileName) != fails.end()) {
        Call(line);
        return nullptr;
    }
    auto* object = new FakeSoundObject;
    object->number = ++s_soundNumber;
    object->recordClose = true;
    Files()[object->number] = Ascii(fileName);
    // For "ab" with flags 0 as the first sound, the line is "SndPlay 0061 0062 0 #1".
    Call(line + " #" + std::to_string(object->number));
    return HandleCreate(object, "HSound", HANDLE_KEY('s', 'n', 'd', ' '), nullptr, nullptr);
}

}  // namespace

std::string FakeSoundFile(u32 number) {
    const auto it = Files().find(number);
    return it == Files().end() ? std::string() : it->second;
}

// Only logged: the handle stays open, and its owner still has to close it.
void SndStop(HSound sound, u32 fadeMs) {
    Call("SndStop " + std::to_string(Number(sound)) + " " + std::to_string(fadeMs));
}

void SndSetVolume(HSound sound, float volume) {
    char text[64];
    std::snprintf(text, sizeof(text), "SndSetVolume %u %g", Number(sound), volume);
    Call(text);
}

// No sound plays here: every figure of the load is 0.
u32 SndGetStat(u32) {
    return 0;
}
