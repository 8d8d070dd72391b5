// The text and audio languages: which a territory allows, applying a choice
// to the modules that show or speak it, and a language shown for a while in
// place of the chosen one.
#include "Ov/Ui/UiLanguage.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiServices.h"

namespace {

constexpr u32 NO_OVERRIDE = 0xFFFFFFFF;
// The languages that districts and the server know.
constexpr u32 SERVER_LANGUAGE_LAST = 10;

// The text languages, in the order their string files are registered.
constexpr u32 TEXT_FILE_LANGUAGES[] = {0, 1, 2, 3, 4, 5, 6, 8, 17, 7, 9, 10};

// The territories whose players use the restricted language.
bool IsRestrictedTerritory(u32 territory) {
    return territory == 5 || territory == 6;
}

// Frame language flags of an override: language 0 is the interface's own.
constexpr u32 FRAME_LANGUAGE_OVERRIDE = 2;
constexpr u32 FRAME_LANGUAGE_OVERRIDE_BASE = 3;

u32 s_chosen[LANGUAGE_USES];
u32 s_override[LANGUAGE_USES] = {NO_OVERRIDE, NO_OVERRIDE};

// Sent at once: in the downloader's batching modes (the pregame's among
// them) a request waits for a flush that only the game view's poll makes, and
// the screens before it would show no text at all.
void UiLanguageTextDownload(u32 fileId) {
    DownloadRequest(1, &fileId, DOWNLOAD_FLAG_HIGH_PRIORITY);
    DownloadFlushPending();
}

bool IsValidForUse(u32 language, u32 use) {
    if (use == LANGUAGE_USE_TEXT)
        return language < LANGUAGES && language != LANGUAGE_RESTRICTED;
    if (use == LANGUAGE_USE_AUDIO)
        return language <= 5 || language == LANGUAGE_RESTRICTED;
    return false;
}

// In a restricted territory only its language, and language 0 for speech.
bool AllowedInRestrictedTerritory(u32 language, u32 use) {
    return language == LANGUAGE_RESTRICTED || (use == LANGUAGE_USE_AUDIO && language == 0);
}

void CheckUse(u32 use) {
    ASSERTMSG(use < LANGUAGE_USES, "(unsigned)use < LANGUAGE_USES");
}

void ShowOverride(u32 language) {
    TextSetLanguage(language);
    FrameSetLanguage(language, language == 0 ? FRAME_LANGUAGE_OVERRIDE_BASE : FRAME_LANGUAGE_OVERRIDE);
}

}  // namespace

void UiLanguageInitText() {
    static_assert(UI_LANGUAGE_TEXT_FILES == CONST_TEXT_FILES);
    TextSetDownloadFunc(UiLanguageTextDownload, UI_LANGUAGE_STRINGS_PER_FILE);
    wchar names[UI_LANGUAGE_TEXT_FILES][FILE_ID_PATH_CHARS];
    const wchar* pointers[UI_LANGUAGE_TEXT_FILES];
    for (u32 language : TEXT_FILE_LANGUAGES) {
        const ConstFileRef* files = ConstTextGetFileIds(language);
        for (u32 index = 0; index < UI_LANGUAGE_TEXT_FILES; ++index) {
            FileIdToPath(files[index].fileId, names[index]);
            pointers[index] = names[index];
        }
        TextRegisterLanguageFiles(language, UI_LANGUAGE_TEXT_FILES, pointers);
    }
}

u32 UiLanguageGet(u32 use) {
    CheckUse(use);
    return s_override[use] != NO_OVERRIDE ? s_override[use] : s_chosen[use];
}

u32 UiLanguageGetChosen(u32 use) {
    CheckUse(use);
    return s_chosen[use];
}

bool UiLanguageIsRestricted(u32 language) {
    return language == LANGUAGE_RESTRICTED;
}

bool UiLanguageIsAllowed(u32 language, u32 use, u32* reason) {
    u32 unused;
    if (!reason)
        reason = &unused;
    *reason = UI_LANGUAGE_REFUSED_AT_LOGIN;
    if (!IsValidForUse(language, use)) {
        *reason = UI_LANGUAGE_REFUSED_INVALID;
        return false;
    }
    const i32 state = UiGetState();
    if (state == UI_STATE_PREGAME_LOGIN || state == UI_STATE_NONE)
        return !IsRestrictedTerritory(InstallGetTerritory()) || AllowedInRestrictedTerritory(language, use);
    if (MissionCliIsGameMaster())
        return true;
    if (state == UI_STATE_STORE && (language > SERVER_LANGUAGE_LAST || language == 6)) {
        *reason = UI_LANGUAGE_REFUSED_IN_STORE;
        return false;
    }
    if (IsRestrictedTerritory((u32)NetGameClientGetAccountTerritory())) {
        if (AllowedInRestrictedTerritory(language, use))
            return true;
        *reason = UI_LANGUAGE_REFUSED_HOME_TERRITORY;
        return false;
    }
    if (language == LANGUAGE_RESTRICTED) {
        *reason = UI_LANGUAGE_REFUSED_RESTRICTED;
        return false;
    }
    return true;
}

bool UiLanguageTrySet(u32 language, u32 use, u32* reason) {
    if (!UiLanguageIsAllowed(language, use, reason))
        return false;
    UiLanguageSet(language, use);
    return true;
}

void UiLanguageSet(u32 language, u32 use) {
    ASSERTMSG(language < LANGUAGES, "ValidateLanguage(language)");
    CheckUse(use);
    if (language == s_chosen[use])
        return;
    s_chosen[use] = language;
    s_override[use] = NO_OVERRIDE;
    if (use == LANGUAGE_USE_AUDIO) {
        MissionCliSetAudioLanguage(language);
        PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, language);
        return;
    }
    PrefSetValue(PREF_VALUE_LANGUAGE, language);
    TextSetLanguage(language);
    NetGameClientSetLanguage(language);
    UrlSetLanguage((int)language);
    MissionCliSetLanguage(language);
    FrameSetLanguage(language, 0);
}

u32 UiLanguageGetDefault() {
    const u32 system = OsGetDefaultLanguage();
    if (UiLanguageIsAllowed(system, LANGUAGE_USE_TEXT, nullptr))
        return system;
    for (u32 language = 0; language <= SERVER_LANGUAGE_LAST; ++language) {
        if (UiLanguageIsAllowed(language, LANGUAGE_USE_TEXT, nullptr))
            return language;
    }
    return system;
}

void UiLanguageApplyDefault() {
    const u32 text = UiLanguageGetDefault();
    ASSERTMSG(text < LANGUAGES, "ValidateLanguage(language)");
    // Where no text language is allowed the default is the OS language, which
    // may be the restricted one: no text is shown in that, so the text
    // language stays.
    if (IsValidForUse(text, LANGUAGE_USE_TEXT))
        UiLanguageSet(text, LANGUAGE_USE_TEXT);
    const u32 system = OsGetDefaultLanguage();
    const u32 audio = IsValidForUse(text, LANGUAGE_USE_AUDIO)     ? text
                      : IsValidForUse(system, LANGUAGE_USE_AUDIO) ? system
                                                                  : 0;
    UiLanguageSet(audio, LANGUAGE_USE_AUDIO);
}

void UiLanguagePeekStart() {
    const u32 alternate = UiLanguageGetDefault();
    ASSERTMSG(alternate < LANGUAGES, "ValidateLanguage(alternateLanguage)");
    const u32 target = UiLanguageGet(LANGUAGE_USE_TEXT) != 0 ? 0 : alternate;
    if (target == UiLanguageGet(LANGUAGE_USE_TEXT) || !UiLanguageIsAllowed(target, LANGUAGE_USE_TEXT, nullptr))
        return;
    s_override[LANGUAGE_USE_TEXT] = target;
    ShowOverride(target);
}

void UiLanguagePeekEnd() {
    for (u32 use = 0; use < LANGUAGE_USES; ++use) {
        const u32 chosen = s_chosen[use];
        if (s_override[use] >= LANGUAGES || chosen >= LANGUAGES || !UiLanguageIsAllowed(chosen, use, nullptr))
            continue;
        s_override[use] = NO_OVERRIDE;
        if (use == LANGUAGE_USE_TEXT) {
            TextSetLanguage(chosen);
            FrameSetLanguage(chosen, FRAME_LANGUAGE_OVERRIDE);
        }
    }
}

void UiLanguageSetOverride(u32 primary, u32 alternate, u32 use) {
    ASSERTMSG(primary < LANGUAGES, "ValidateLanguage(primaryLanguage)");
    ASSERTMSG(alternate < LANGUAGES, "ValidateLanguage(alternateLanguage)");
    CheckUse(use);
    const u32 current = UiLanguageGet(use);
    const u32 target = current != primary ? primary : alternate;
    if (target == current || !UiLanguageIsAllowed(target, use, nullptr))
        return;
    s_override[use] = target;
    if (use == LANGUAGE_USE_TEXT)
        ShowOverride(target);
}

void UiLanguageResetOverride() {
    const u32 language = UiLanguageGetDefault();
    UiLanguageSetOverride(language, language, LANGUAGE_USE_TEXT);
}
