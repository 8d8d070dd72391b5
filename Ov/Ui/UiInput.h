// The glyphs that show how to trigger a key action, by key or gamepad button.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameGamepad.h"

// Families of gamepad glyph sheets (OS_GAMEPAD_FAMILY_*); none without an
// active pad.
enum : u32 {
    GAMEPAD_FAMILY_NONE = 0,
    GAMEPAD_FAMILY_COUNT = 3,
};

// The family of the active gamepad, GAMEPAD_FAMILY_NONE when none is active.
u32 UiGetGamepadFamily();

// Where the glyph of a key action comes from.
enum : u32 {
    UI_INPUT_SOURCE_NONE = 0,
    UI_INPUT_SOURCE_KEY = 1,
    UI_INPUT_SOURCE_GAMEPAD = 2,
};
// The glyph that shows how to trigger action: with a gamepad active, the
// button bound to it; else the first OS key mapped to it, which has a glyph
// when it is a digit, a keypad digit or F1 to F12. osKey, binding and source
// may be null; *osKey keeps a key without a glyph (a letter) so that callers
// can name it. False, with no image list and index 0, when there is no glyph.
bool UiInputGetActionSlot(u32 action, HFrameImageList* imageList, u32* index, u32* osKey,
                          FrameGamepadBindingDesc* binding, u32* source);
// The glyph of a gamepad button (below GAMEPAD_BUTTON_COUNT) for the active
// pad's family, the first family without one.
void UiInputGetButtonGlyph(u32 button, HFrameImageList* imageList, u32* index);
// Releases the glyph image lists; the next request makes them again.
void UiInputRelease();
