// Coded or literal text of a control: one array holds the coded text (with its
// terminator) followed by the decoded text that the frame system delivers.
#pragma once

#include "Engine/Frame/FrameMsg.h"

inline constexpr wchar CTL_EMPTY_TEXT[1] = {0};

struct CtlCodedText {
    TGrowArray<wchar> text{128};
    // -1 until a decoded text arrives; 0 for literal text (it is its own
    // display text); else where the decoded text begins.
    i32 decodedIndex = -1;

    // The display text, or null while none has arrived.
    const wchar* Decoded() const;
    // The coded text; empty for literal text or none.
    const wchar* Coded() const;
    bool IsLiteral() const { return decodedIndex == 0 && text.Count(); }

    // Stores the coded text and asks for its decoding (the answer may come
    // back before this returns).
    void SetCoded(FrameId frameId, const wchar* coded, u32 param);
    void SetLiteral(const wchar* literal);
    // FRAME_MSG_DECODED_TEXT: false when the text is not wanted (literal text
    // replaced the coded one while its decoding was under way).
    bool OnDecoded(const wchar* decoded);
    // FRAME_MSG_LANGUAGE: decodes coded text again; false for literal text
    // and text whose decoding is still under way.
    bool Redecode(FrameId frameId, u32 param);
    void Free();
};

// The mnemonic key of a display text: the digit or letter after its first
// '_' (made upper case) as a key code, or 0.
u32 CtlMnemonicKey(const wchar* text);
