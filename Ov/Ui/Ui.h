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

// The language that marks the territories 5 and 6: never a text language,
// and elsewhere refused.
constexpr u32 LANGUAGE_RESTRICTED = 7;
// Why a language is refused for a use.
enum : u32 {
    UI_LANGUAGE_REFUSED_AT_LOGIN = 0,     // the install territory allows only its own language
    UI_LANGUAGE_REFUSED_RESTRICTED = 1,   // the restricted language outside its territories
    UI_LANGUAGE_REFUSED_INVALID = 2,      // not a language of the use
    UI_LANGUAGE_REFUSED_IN_STORE = 3,
    UI_LANGUAGE_REFUSED_HOME_TERRITORY = 4,  // the account's territory allows only its own language
};

// Gives the text engine its download function and registers the string files
// of every text language. Once, on the UI's context, before any decoding.
void UiLanguageInitText();
// The language in effect for a use: a temporary override, else the chosen one.
u32 UiLanguageGet(u32 use);
u32 UiLanguageGetChosen(u32 use);
bool UiLanguageIsRestricted(u32 language);
// Whether the language may be chosen for the use now, from the UI state and
// the install and account territories; reason (may be null) says why not.
bool UiLanguageIsAllowed(u32 language, u32 use, u32* reason);
// Sets the language when it is allowed; false with the reason when not.
bool UiLanguageTrySet(u32 language, u32 use, u32* reason);
// A change is stored in the preferences and told to the text engine, the
// network client, the URLs, the mission client and every frame (text), or to
// the mission client (audio); it ends an override of the use.
void UiLanguageSet(u32 language, u32 use);
// The OS language when it is allowed as text language, else the lowest of 0
// to 10 that is, else the OS language.
u32 UiLanguageGetDefault();
// Text language the default, audio language the text language when it can be
// one, else the OS language when that can, else 0.
void UiLanguageApplyDefault();
// While the key is held the interface shows language 0 (or, when it already
// does, the default language).
void UiLanguagePeekStart();
void UiLanguagePeekEnd();
// Overrides the use's language with primary, or alternate when primary is in
// effect already, when the rules allow it.
void UiLanguageSetOverride(u32 primary, u32 alternate, u32 use);
void UiLanguageResetOverride();

// ---------------------------------------------------------------------------
// UI states
// ---------------------------------------------------------------------------
// UI message 0x10000175, broadcast with out pointing to an i32 preset to
// UI_STATE_NONE: the game frame writes the current state.
constexpr u32 UI_MSG_GET_STATE = 0x10000175;
enum : i32 {
    UI_STATE_ACCOUNT_EDIT = 0,
    UI_STATE_PREGAME_LOGIN = 1,
    UI_STATE_PREGAME_CHAR_SELECT = 2,
    UI_STATE_PREGAME_CHAR_CREATE_PREPARE = 3,
    UI_STATE_CHAR_CREATE = 4,
    UI_STATE_PREGAME = 5,
    UI_STATE_STORE = 6,
    UI_STATE_LOADING = 7,
    UI_STATE_GAME = 8,
    UI_STATE_GAME_LEAVING = 9,
    UI_STATE_NONE = 10,
};
i32 UiGetState();

// ---------------------------------------------------------------------------
// Account features and district counts
// ---------------------------------------------------------------------------
// Kinds of unlock the interface counts; UI_UNLOCK_TYPE_NONE for another feature.
enum : u32 {
    UI_UNLOCK_TYPES = 5,
    UI_UNLOCK_TYPE_NONE = 5,
};
TextId UiAccountFeatureGetNameTextId(u32 unlockType);
// The uses left of the type's features.
u32 UiAccountFeatureGetCount(u32 unlockType);
u32 UiAccountFeatureGetUnlockType(u32 feature);

// The players of each district language (0 to 10) of a map and territory, as
// the server last reported them, asked again at most every 31 s.
// UI message 0x10000173 {map key, district key}: new counts arrived, or the
// query failed (the counts are then gone, and the next request asks again).
constexpr u32 UI_MSG_DISTRICT_COUNTS = 0x10000173;
struct UiMsgDistrictCounts {
    u32 mapKey;
    u32 districtKey;
};
enum : u32 {
    UI_DISTRICT_COUNTS_NONE = 0,   // no record
    UI_DISTRICT_COUNTS_FRESH = 1,  // asked and not answered yet, or answered less than 31 s ago
    UI_DISTRICT_COUNTS_STALE = 2,
};
// With the UI context: the cache and its net event handler.
void UiDistrictCountsCreate();
void UiDistrictCountsDestroy();
// Asks the server unless a query is out or the counts are fresh.
void UiDistrictCountsRequest(u32 mapKey, u32 districtKey);
u32 UiDistrictCountsGetStatus(u32 mapKey, u32 districtKey);
// Of a record that exists; 0 for a language without a count.
u32 UiDistrictCountsGet(u32 mapKey, u32 districtKey, u32 language);
// Frees every record; Purge frees those not answered in the last 301 s.
void UiDistrictCountsClear();
void UiDistrictCountsPurge();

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

// ---------------------------------------------------------------------------
// Screenshots
// ---------------------------------------------------------------------------
// The screenshot key's first step: hides the cursor and, without keepUi, the
// interface and the agent views; raises the detail settings so that the next
// rendered frame shows the scene at its best. Nothing while a shot waits.
void UiScreenPrepare(bool keepUi);
// After that frame is rendered: writes the back buffer to the next numbered
// file of the user's "Screens" folder (JPEG, or BMP with the option "bmp" or
// when the JPEG cannot be written), says so in the chat, and restores what
// UiScreenPrepare changed. A shot must wait.
void UiScreenCapture();
// The next file name: "ov%03u.jpg" numbered one past the highest "ov???.???"
// of the folder, or the first free number from 1 when that passes 999; false
// when the folder cannot be made or every number is taken.
bool UiScreenMakePath(u32 chars, wchar* path);
