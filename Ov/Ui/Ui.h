// The UI shell as the platform layer uses it.
#pragma once

#include "Base/Rtl/RtlTypes.h"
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
