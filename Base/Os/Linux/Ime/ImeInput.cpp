// The composition state: a mirror of the edit control's text in which the
// input method's composition string replaces [start, end). Each change of the
// composition goes out as one composition record with the whole state.
#include <SDL2/SDL.h>

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsIme.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

struct ImeCompositionState {
    TGrowArray<wchar> text;  // always zero-terminated
    u32 start = 0;
    u32 end = 0;
    u32 cursor = 0;
    bool composing = false;
    bool korean = false;
};

ImeCompositionState* s_state;
u32 s_window;
bool s_enabled;

u32 TextLength() {
    return s_state->text.Count() - 1;
}

void SetText(const wchar* text, u32 length) {
    s_state->text.SetCount(0);
    s_state->text.Append(text, length);
    s_state->text.Add(0);
}

// The edit control's indexes may lag behind its text; they never reach past it.
void ClampRange() {
    const u32 length = TextLength();
    if (s_state->start > length)
        s_state->start = length;
    if (s_state->end < s_state->start)
        s_state->end = s_state->start;
    if (s_state->end > length)
        s_state->end = length;
}

void Replace(const wchar* chars, u32 count) {
    ClampRange();
    TGrowArray<wchar>& text = s_state->text;
    const u32 tail = text.Count() - s_state->end;  // terminator included
    TGrowArray<wchar> rest;
    rest.Append(text.Ptr() + s_state->end, tail);
    text.SetCount(s_state->start);
    text.Append(chars, count);
    text.Append(rest.Ptr(), rest.Count());
    s_state->end = s_state->start + count;
}

void QueueComposition() {
    const ImeCompositionState& state = *s_state;
    const u32 textBytes = (u32)(TextLength() * sizeof(wchar));
    auto* header = (ImeCompositionHeader*)MEMALLOC(sizeof(ImeCompositionHeader) + textBytes, 0);
    *header = {state.start, state.end, state.cursor, state.composing ? 1u : 0u, state.korean ? 1u : 0u,
               0, textBytes, 0};
    std::memcpy(header + 1, state.text.Ptr(), textBytes);
    OsInputQueueMessage({s_window, OS_WM_IME_COMPOSITION, 0, 0, header});
}

// The composition ends: its string leaves the mirror (committed text comes
// back through the edit control) and the state goes back to no composition.
void EndComposition() {
    Replace(nullptr, 0);
    s_state->cursor = 0;
    s_state->composing = false;
    s_state->korean = false;
    QueueComposition();
}

}  // namespace

void ImeInitialize() {
    if (s_state)
        return;
    s_state = new ImeCompositionState;
    s_state->text.Add(0);
    // Long compositions arrive whole instead of cut at SDL's event size.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
}

void ImeAttachWindow(u32 window) {
    s_window = window;
    s_enabled = false;
}

void ImeEnable(u32 window) {
    s_window = window;
    s_enabled = true;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

void ImeDisable(u32) {
    if (!s_enabled)
        return;
    ImeCancelComposition();
    s_enabled = false;
}

void ImeShutdown(u32) {
    s_enabled = false;
    s_window = 0;
    delete s_state;
    s_state = nullptr;
}

void ImeSetText(const wchar* text, u32 length) {
    ASSERT(text || !length);
    if (s_state)
        SetText(text, length);
}

void ImeSetSelection(u32 cursor, u32 start, u32 end) {
    if (!s_state)
        return;
    s_state->cursor = cursor;
    s_state->start = start;
    s_state->end = end;
}

void ImeSetTextRect(i32 left, i32 top, i32 right, i32 bottom) {
    SDL_Rect rect = {left, top, right - left, bottom - top};
    SDL_SetTextInputRect(&rect);
}

void ImeCancelComposition() {
    if (!s_state || !s_state->composing)
        return;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ClearComposition();
    EndComposition();
}

void ImeCompleteComposition() {
    if (!s_state || !s_state->composing)
        return;
    ClampRange();
    TGrowArray<wchar> committed;
    committed.Append(s_state->text.Ptr() + s_state->start, s_state->end - s_state->start);
    // SDL has no call that commits: the input method drops its copy, and the
    // string goes out here as it would have come from a commit.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ClearComposition();
    EndComposition();
    for (u32 i = 0; i < committed.Count(); ++i)
        OsInputQueueMessage({s_window, OS_WM_IME_CHAR, committed[i], 0, nullptr});
}

void ImeSetFullscreen(bool fullscreen) {
    // The system draws its candidate window itself and SDL gives no handle
    // on it, so there is nothing here to close when the mode changes.
    (void)fullscreen;
}

void ImeOnTextEditing(u32 window, const char* text, i32 cursor, i32 length) {
    (void)length;  // the target clause, which has no attribute class to go with it
    if (!s_state || !s_enabled || (window && s_window && window != s_window))
        return;
    wchar chars[IME_MAX_COMPOSITION + 1];
    const u32 count = StrFromUtf8(chars, text ? text : "", arrsize(chars));
    if (!count) {
        // An empty composition: the input method dropped or committed it.
        if (s_state->composing)
            EndComposition();
        return;
    }
    Replace(chars, count);
    s_state->cursor = s_state->start + (cursor < 0 ? 0u : cursor > (i32)count ? count : (u32)cursor);
    s_state->composing = true;
    s_state->korean = OsGetDefaultLanguage() == OS_LANGUAGE_KOREAN;
    QueueComposition();
}

bool ImeOnTextInput(u32 window) {
    if (!s_state || !s_enabled || !s_state->composing || (window && s_window && window != s_window))
        return false;
    EndComposition();
    return true;
}
