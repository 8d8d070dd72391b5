// The card selector's pieces that its tests reach: the area art of a card
// and the backdrop strip's vertices.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Art files of the selector.
enum : u32 {
    UI_CH_SELECTOR_ART_BLANK = 164398,
    UI_CH_SELECTOR_ART_STRIP = 200570,
    UI_CH_SELECTOR_ART_AREA_DEFAULT = 164404,
};
// The area art behind a character's picture, from its summary's map.
u32 UiChSelectorAreaArt(u32 summaryBytes, const u8* summary);

// The strip along the top edge: 8 vertices {x, y, z, u, v}.
constexpr u32 UI_CH_SELECTOR_STRIP_VERTICES = 8;
constexpr float UI_CH_SELECTOR_STRIP_HEIGHT = 256;
void UiChSelectorStripVertices(float width, float height, float out[UI_CH_SELECTOR_STRIP_VERTICES][5]);
