// Input methods (Ov::BaseOsIme): the system's composition of Chinese,
// Japanese and Korean text, turned into input records (OS_MSG_IME_*) for the
// focused edit control, which the game draws itself.
//
// The composition string and its cursor come from SDL's text-editing events.
// Candidate lists, reading strings, clause attributes and the open state are
// not exposed by SDL, so no candidate, reading or status records are made and
// compositions carry no clauses.
//
// Everything runs on the thread that pumps the game window; nothing is locked.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Language states of the input method.
enum : u32 {
    IME_LANG_NONE = 0,
    IME_LANG_KOR = 1,
    IME_LANG_CHT = 2,
    IME_LANG_CHS = 3,
    IME_LANG_JPN = 4,
};

// The payload of an OS_MSG_IME_COMPOSITION record: this header, then textBytes
// of UTF-16 text (the edit control's whole text with the composition in it),
// then clauseBytes of clauses ({start, end, attribute class} each).
struct ImeCompositionHeader {
    u32 start;      // the composition: text[start, end)
    u32 end;
    u32 cursor;     // 0 when not composing
    u32 composing;
    u32 korean;     // the edit control shows the composing syllable as a block
    u32 clauseCount;
    u32 textBytes;
    u32 clauseBytes;
};
static_assert(sizeof(ImeCompositionHeader) == 32);

// Longest composition string kept, in UTF-16 units.
constexpr u32 IME_MAX_COMPOSITION = 255;

void ImeInitialize();
// The game window; input stays off until ImeEnable.
void ImeAttachWindow(u32 window);
// The edit controls turn input on and off as they gain and lose the key focus;
// turning it off drops a composition in progress.
void ImeEnable(u32 window);
void ImeDisable(u32 window);
void ImeShutdown(u32 window);

// The edit control's text, selection and place on the screen (window pixels).
void ImeSetText(const wchar* text, u32 length);
void ImeSetSelection(u32 cursor, u32 start, u32 end);
void ImeSetTextRect(i32 left, i32 top, i32 right, i32 bottom);
// Ends the composition in progress without committing it.
void ImeCancelComposition();
// Commits the composition in progress: it ends, and its string follows as
// the input method's characters, as the input method would have sent it.
void ImeCompleteComposition();
// The render device tells whether it runs full screen.
void ImeSetFullscreen(bool fullscreen);

// From the SDL side of the input layer: the composition string (UTF-8) with
// the cursor and selection length in characters, and committed text.
void ImeOnTextEditing(u32 window, const char* text, i32 cursor, i32 length);
// True when the text ends a composition: it is the input method's, and no
// key was pressed for it.
bool ImeOnTextInput(u32 window);
