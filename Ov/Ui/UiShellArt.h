// The shell's art files, its fonts and the form of its image lists.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

// The art files of the shell, drawn by Tools/UiData: ids and sizes in pixels.
enum : u32 {
    UI_ART_WINDOW_BUTTONS = 380930,  // 6 cells: exit, restore, minimise, each idle then lit
    UI_ART_WINDOW_BUTTONS_WIDTH = 128,
    UI_ART_WINDOW_BUTTONS_HEIGHT = 32,
    UI_ART_WINDOW_BUTTON_SIZE = 21,
    UI_ART_WINDOW_BUTTON_CELLS = 6,
    UI_ART_DIALOG_ICONS = 380931,  // information, question, warning
    UI_ART_DIALOG_ICONS_WIDTH = 256,
    UI_ART_DIALOG_ICONS_HEIGHT = 64,
    UI_ART_DIALOG_ICON_SIZE = 64,
    UI_ART_CURSOR_FIRST = 380932,  // the six system cursors
    UI_ART_CURSOR_SIZE = 32,
    UI_ART_GAMEPAD_CURSOR = 382127,
    UI_ART_GAMEPAD_CURSOR_SIZE = 64,
    // The gamepad's button glyphs: 4 x 8 cells, image b - 1 for button b (A,
    // B, X, Y, start, back, the shoulders, the triggers, the sticks, the
    // pad's down, left, up and right), the last cell for no button.
    UI_ART_PAD_GLYPHS = 382156,
    UI_ART_PAD_GLYPHS_WIDTH = 256,
    UI_ART_PAD_GLYPHS_HEIGHT = 512,
    UI_ART_PAD_GLYPH_SIZE = 64,
    UI_ART_PAD_GLYPH_CELLS = 32,
    // The keyboard's key glyphs: 24-pixel cells, five to a row, the digits 1
    // to 9, then 0, then F1 to F12.
    UI_ART_KEY_GLYPHS = 143032,
    UI_ART_KEY_GLYPHS_SIZE = 128,
    UI_ART_KEY_GLYPH_SIZE = 24,
    UI_ART_KEY_GLYPH_CELLS = 22,
};
// Defines every row of the table with the frame system, once per process.
void UiDefineFonts();

// Image lists of the shell's art: blended, faded with the frame, clamped.
constexpr u32 UI_IMAGE_LIST_TEXOP = GR_TEXOP_BLEND;
constexpr u32 UI_IMAGE_LIST_FLAGS =
    GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V;

// The hourly rating notice of the root.
enum : u32 {
    UI_ART_RATING_NOTICE = 380938,
    UI_ART_RATING_NOTICE_WIDTH = 256,
    UI_ART_RATING_NOTICE_HEIGHT = 128,
};
