// The UI shell as the platform layer uses it.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Ov/Pref/Pref.h"

// The mapping of a mapped value preference (AutoTournPartySort,
// SkillListFilterRarity, SkillListSortMethod, SkillListViewMode,
// LastLoginMethod, PregameScene): a table of {client value, stored code}
// pairs, never empty; its first pair gives the default.
void UiGetPrefMapping(PrefId pref, const PrefMapping** pairs, u32* count);

// Creates the game window, the device and the UI root on the game context's
// worker, keeping a copy of the start record (Ov/Main/Main.h); 0 on failure.
struct MainCliStartInfo;
u32 UiCreate(const MainCliStartInfo& info);
// Starts the UI once sound is up.
void UiStart();
void UiDestroy();

// Highest frame rate without a cap of the UI's own, and the clamp of every rate.
constexpr u32 UI_FRAME_RATE_MAX = 400;
constexpr u32 UI_FRAME_RATE_MIN = 15;
// Sets the event frame rate from rate (0: no cap of the UI's own), the
// frame-rate preference, vertical sync and the "fps" option.
void UiSetFrameRateLimit(u32 rate);

// ---------------------------------------------------------------------------
// Languages
// ---------------------------------------------------------------------------
constexpr u32 LANGUAGES = 18;
// Uses of a language: the text and the audio.
enum : u32 {
    LANGUAGE_USE_TEXT = 0,
    LANGUAGE_USE_AUDIO = 1,
    LANGUAGE_USES = 2,
};
// Strings in each string file, and string files of each text language.
constexpr u32 UI_LANGUAGE_STRINGS_PER_FILE = 1024;
constexpr u32 UI_LANGUAGE_TEXT_FILES = 99;

// Gives the text engine its download function and registers the string files
// of every text language. Once, on the UI's context, before any decoding.
void UiLanguageInitText();
// The text language goes to the text engine and the frames.
void UiLanguageSet(u32 language, u32 use);

// ---------------------------------------------------------------------------
// Shared math and array helpers
// ---------------------------------------------------------------------------
// A value eased toward its target by a critically damped spring; smoothTime
// in seconds. The target is the caller's: the step never moves it.
struct SmoothValue {
    float smoothTime;
    float value;
    float target;
    float velocity;
};
struct SmoothValue2 {
    float smoothTime;
    float value[2];
    float target[2];
    float velocity[2];
};
struct SmoothValue3 {
    float smoothTime;
    float value[3];
    float target[3];
    float velocity[3];
};
// One step of dt seconds; dt 0 changes nothing.
void MathSmoothDamp(SmoothValue* s, float dt);
void MathSmoothDamp2(SmoothValue2* s, float dt);
void MathSmoothDamp3(SmoothValue3* s, float dt);

// Lower bound in an ascending array: *index is the position of the first
// element >= key (the count when none); the element when it equals key.
const u32* SortedArrayFind(const TArray<u32>& a, u32 key, u32* index);

// out = v scaled by the table approximation of 1 / |v| (a zero vector stays zero).
Vec3* MathVec3Normalize(Vec3* out, const Vec3& v);

// The allocation becomes exactly capacity and the count exactly count
// (count <= capacity); the kept elements move with the storage.
template <class T>
void ArraySetCapacity4(TArray<T>* a, u32 capacity, u32 count) {
    static_assert(sizeof(T) == 4);
    if (count < a->Count())
        a->Shrink(count);
    a->SetAlloc(capacity, count);
}
// Grows by the array's policy while the allocation is below need, then sets
// the count, which must fit what is allocated.
template <class T>
void ArrayGrow16(TGrowArray<T>* a, u32 need, u32 count) {
    static_assert(sizeof(T) == 16);
    if (count < a->Count())
        a->Shrink(count);
    if (a->Alloc() < need)
        a->Grow(need, a->Count());
    ASSERTMSG(count <= a->Alloc(), "count <= capacity");
    a->SetCount(count);
}

// Seconds of a countdown display.
struct SecondsCounter {
    float seconds;
};
// Adds dt; *crossed is 1 when a whole second was passed (the floor changed).
void SecondsCounterAdvance(SecondsCounter* counter, float dt, u32* crossed);
// The coded text 1130 with minutes and seconds (two digits each) of the
// magnitude of the floor: -75.5 s shows 01 and 16.
CodedString SecondsCounterFormat(const SecondsCounter& counter);
i32 SecondsCounterGet(const SecondsCounter& counter);
void SecondsCounterSet(SecondsCounter* counter, i32 seconds);

// ---------------------------------------------------------------------------
// Input glyphs of key actions
// ---------------------------------------------------------------------------
// Families of gamepad glyph sheets (OS_GAMEPAD_FAMILY_*); none without an
// active pad.
enum : u32 {
    GAMEPAD_FAMILY_NONE = 0,
    GAMEPAD_FAMILY_COUNT = 3,
};
// The family of the active gamepad, GAMEPAD_FAMILY_NONE when none is active.
u32 UiGetGamepadFamily();

// Where the glyph of a key action comes from.
enum : u32 {
    UI_INPUT_SOURCE_NONE = 0,
    UI_INPUT_SOURCE_KEY = 1,
    UI_INPUT_SOURCE_GAMEPAD = 2,
};
// The glyph that shows how to trigger action: with a gamepad active, the
// button bound to it; else the first OS key mapped to it, which has a glyph
// when it is a digit, a keypad digit or F1 to F12. osKey, binding and source
// may be null; *osKey keeps a key without a glyph (a letter) so that callers
// can name it. False, with no image list and index 0, when there is no glyph.
bool UiInputGetActionSlot(u32 action, HFrameImageList* imageList, u32* index, u32* osKey,
                          FrameGamepadBindingDesc* binding, u32* source);
// The glyph of a gamepad button (below GAMEPAD_BUTTON_COUNT) for the active
// pad's family, the first family without one.
void UiInputGetButtonGlyph(u32 button, HFrameImageList* imageList, u32* index);
// Releases the glyph image lists; the next request makes them again.
void UiInputRelease();
