// The doll cell: a small frame that shows a character of a given appearance
// as an animated model, from one of a few views.
#pragma once

#include "Engine/Frame/FrameMsg.h"

enum : u32 {
    GM_DOLL_MSG_HOLD = 85,            // const float* seconds: the animation stands still that long
    GM_DOLL_MSG_SET_APPEARANCE = 86,  // the packed appearance in the pointer
    GM_DOLL_MSG_SET_SIZE = 88,        // const float*: the model's scale, 1 its natural size
    GM_DOLL_MSG_GET_VIEW = 92,        // out u32
    GM_DOLL_MSG_SET_VIEW = 97,        // the view in the pointer
};

// The views the choice grids use: upper body, face, hair; the other views
// past these close-ups show the whole body.
enum : u32 {
    GM_DOLL_VIEW_BUST = 3,
    GM_DOLL_VIEW_FACE = 4,
    GM_DOLL_VIEW_HAIR = 5,
};

// The cell's frame: 64 x 64, a rim of 12 around a dark well.
enum : u32 { GM_ART_DOLL_FRAME = 164435 };

// The create argument is the view in the pointer.
int GmDollProc(const FrameMsgHdr* hdr, const void* msg, void* out);
