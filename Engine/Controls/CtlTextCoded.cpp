// The coded-text convention shared by the buttons and the static texts.
#include "CtlTextCoded.h"
#include "Engine/Frame/FrameText.h"

namespace {

void Store(TGrowArray<wchar>* array, const wchar* text, u32 at) {
    const u32 chars = StrLen(text) + 1;
    array->SetCount(at);
    array->Append(text, chars);
}

}  // namespace

const wchar* CtlCodedText::Decoded() const {
    if (decodedIndex < 0 || (u32)decodedIndex >= text.Count())
        return nullptr;
    return text.Ptr() + decodedIndex;
}

const wchar* CtlCodedText::Coded() const {
    if (decodedIndex == 0 || !text.Count())
        return CTL_EMPTY_TEXT;
    return text.Ptr();
}

void CtlCodedText::SetCoded(FrameId frameId, const wchar* coded, u32 param) {
    Store(&text, coded, 0);
    decodedIndex = -1;
    // The decoding may answer at once; it finds the array ready.
    FrameDecodeText(frameId, text.Ptr(), param);
}

void CtlCodedText::SetLiteral(const wchar* literal) {
    Store(&text, literal, 0);
    decodedIndex = 0;
}

bool CtlCodedText::OnDecoded(const wchar* decoded) {
    if (!text.Count() || decodedIndex == 0)
        return false;
    // A later decoding of the same coded text (another param, a language
    // change) replaces the earlier answer rather than following it.
    const u32 codedChars = StrLen(text.Ptr()) + 1;
    Store(&text, decoded ? decoded : CTL_EMPTY_TEXT, codedChars);
    decodedIndex = (i32)codedChars;
    return true;
}

bool CtlCodedText::Redecode(FrameId frameId, u32 param) {
    if (decodedIndex <= 0)
        return false;
    text.SetCount((u32)decodedIndex);
    decodedIndex = -1;
    FrameDecodeText(frameId, text.Ptr(), param);
    return true;
}

void CtlCodedText::Free() {
    text.Clear();
    decodedIndex = -1;
}

u32 CtlMnemonicKey(const wchar* text) {
    if (!text)
        return 0;
    for (; *text; ++text) {
        if (*text != u'_')
            continue;
        wchar ch = text[1];
        if (ch >= u'a' && ch <= u'z')
            ch = (wchar)(ch - u'a' + u'A');
        if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z'))
            return ch;  // the key codes of digits and letters are their characters
        return 0;
    }
    return 0;
}
