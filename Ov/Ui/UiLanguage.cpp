// The UI's languages, so far: the text engine's string files and download
// function, and the chosen language per use, for the languages that have
// string files.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Ui/Ui.h"

namespace {

// The text languages, in the order their string files are registered.
constexpr u32 TEXT_FILE_LANGUAGES[] = {0, 1, 2, 3, 4, 5, 6, 8, 17, 7, 9, 10};

u32 s_chosen[LANGUAGE_USES];

void UiLanguageTextDownload(u32 fileId) {
    DownloadRequest(1, &fileId, DOWNLOAD_FLAG_HIGH_PRIORITY);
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

bool UiLanguageTrySet(u32 language, u32 use, u32* reason) {
    if (reason)
        *reason = 0;
    bool allowed = false;
    for (u32 known : TEXT_FILE_LANGUAGES)
        allowed = allowed || known == language;
    if (!allowed || use >= LANGUAGE_USES)
        return false;
    UiLanguageSet(language, use);
    return true;
}

void UiLanguageSet(u32 language, u32 use) {
    ASSERTMSG(language < LANGUAGES, "ValidateLanguage(language)");
    ASSERTMSG(use < LANGUAGE_USES, "(unsigned)use < LANGUAGE_USES");
    if (language == s_chosen[use])
        return;
    s_chosen[use] = language;
    if (use == LANGUAGE_USE_TEXT) {
        TextSetLanguage(language);
        FrameSetLanguage(language, 0);
    }
}
