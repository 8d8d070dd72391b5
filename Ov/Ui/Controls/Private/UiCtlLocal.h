// Small helpers and constants the game's control classes share.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Controls/UiControls.h"

// How the game's art layers and flat colours are drawn, and its text colours.
constexpr u32 ART_BLEND = GR_TEXOP_BLEND;
constexpr u32 IMAGE_FLAGS = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA;
constexpr u32 COLOR_MATERIAL_FLAGS = 0x20003E0;
constexpr u32 TEXT_COLOR = UI_TEXT_COLOR;
constexpr u32 TEXT_LIT_COLOR = UI_TEXT_LIT_COLOR;
constexpr u32 TEXT_DIM_COLOR = UI_TEXT_DIM_COLOR;
constexpr u32 TEXT_EFFECT_SHADOW = 0x10;
// A window title's text, on the dialog chrome and on the title band.
constexpr u32 TITLE_TEXT_STYLE = 1;
constexpr u32 TITLE_TEXT_EFFECTS = 0x40;
constexpr u32 TITLE_TEXT_COLOR = 0xFFDCDCDC;
// The text that is its one string parameter.
// Every mouse flag: a frame that lets the pointer through clears them all.
constexpr u32 MOUSE_ALL = ~0u;

// Whether a background colour is drawn at all: its alpha is not 0.
inline bool HasAlpha(u32 argb) {
    return (argb >> 24) != 0;
}

// The element's rectangle of a draw-element message.
inline FrameRect ElementRect(const FrameMsgDrawElement& element) {
    return {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
}

// A class's base procedure, set on its class-create message.
inline void SetBase(const void* msg, FrameProc base) {
    *((const FrameMsgClassCreate*)msg)->baseProc = base;
}
