// The Unicode clipboard through SDL (UTF-8 there, 16-bit text here). SDL owns
// the clipboard only while its video runs, as it does with a window open.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "OsWindowLocal.h"

const wchar* OsClipboardGetText(u32 maxChars, TGrowArray<wchar>* text) {
    ASSERT(maxChars);
    ASSERT(text);
    ASSERT(!text->Count());
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        if (char* utf8 = SDL_GetClipboardText()) {
            text->SetCount(maxChars);
            const u32 count = StrFromUtf8(text->Ptr(), utf8, maxChars);
            text->SetCount(count);
            SDL_free(utf8);
        }
    }
    text->Add(0);
    return text->Ptr();
}

void OsClipboardSetText(const wchar* text) {
    ASSERT(text);
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const unsigned bytes = StrUtf8Bytes(text);
    TGrowArray<char> utf8;
    utf8.SetCount(bytes);
    StrToUtf8(utf8.Ptr(), text, bytes);
    SDL_SetClipboardText(utf8.Ptr());
}
