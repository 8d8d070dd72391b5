// Character creation, a screen of the game frame.
#pragma once

#include "Ov/Ui/Shell/UiScreens.h"

// The state strip's art: the step marks (64 x 64, four 32 x 32 cells: 1 a
// step that is done, 2 a step's bead) and the current step's band behind its
// name (64 x 32, caps of 16).
enum : u32 {
    CR_ART_STEP_MARKS = 144533,
    CR_ART_STEP_BAND = 164424,
};
// The preview's download icons by kind of equipment (128 x 64, eight
// 32 x 32 cells): 0 main hand, 1 off hand, 2 body, 3 legs, 4 head, 5 feet,
// 6 hands, 7 cloak.
enum : u32 {
    CR_ART_DOWNLOAD_ICONS = 122641,
    CR_DOWNLOAD_ICON_COUNT = 8,
};

// The appearance and body pages' art: the banner behind a label (256 x 64),
// the height slider's track (512 x 64, its right 87 columns the scale's
// ticks), the band down the body page (128 x 128) and the slider's marker
// (32 x 32, sliced in thirds).
enum : u32 {
    CR_ART_LABEL_BANNER = 164439,
    CR_ART_SLIDER_TRACK = 164459,
    CR_ART_BODY_BAND = 164461,
    CR_ART_SLIDER_MARKER = 164463,
};

// The creation frame (CharCreateProc), under the name the game frame knows.
int CharCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCharCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Its row in the game frame's table.
extern const UiScreenRow g_uiCharCreateScreenRow;
