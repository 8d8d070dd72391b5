// SDL's Unicode clipboard (UTF-8 there, 16-bit text here) as the default
// clipboard provider. SDL owns the clipboard only while its video runs, as
// it does with a window open.
#include <mutex>

#include "Base/Rtl/RtlStr.h"
#include "OsInputSdl.h"

namespace {

class SdlClipboard final : public OsClipboardProvider {
public:
    int IsAvailable() override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    void GetText(u32 maxChars, TGrowArray<wchar>* text) override {
        if (!SDL_HasClipboardText())
            return;
        char* utf8 = SDL_GetClipboardText();
        if (!utf8)
            return;
        const u32 at = text->Count();
        text->SetCount(at + maxChars);
        const u32 count = StrFromUtf8(text->Ptr() + at, utf8, maxChars);
        text->SetCount(at + count);
        SDL_free(utf8);
    }

    void SetText(const wchar* text) override {
        const unsigned bytes = StrUtf8Bytes(text);
        TGrowArray<char> utf8;
        utf8.SetCount(bytes);
        StrToUtf8(utf8.Ptr(), text, bytes);
        SDL_SetClipboardText(utf8.Ptr());
    }
};

SdlClipboard s_sdlClipboard;
std::once_flag s_registered;

}  // namespace

void OsInputRegisterSdlClipboard() {
    std::call_once(s_registered, [] { OsClipboardRegisterProvider(&s_sdlClipboard, OS_CLIPBOARD_PRIORITY_SDL); });
}
