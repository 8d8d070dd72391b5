// The text and audio languages: which may be chosen, the one in effect, overrides.
#pragma once

#include "Base/Rtl/RtlTypes.h"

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
