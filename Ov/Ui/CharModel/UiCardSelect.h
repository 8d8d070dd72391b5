// The card selection scene of the pregame and character screens: a row of
// choices as 3-D cards standing on a curved path in front of the camera,
// made as a child (styles 128) with a UiCardSelectParams as its create
// parameter.
#pragma once

#include "Engine/Frame/FrameDraw.h"

using HGrMaterial = HandleRec*;
struct UiCardSelectParams {
    float cardWidth;
    float cardHeight;
    float arcDepthEnd;
    float arcDepthMid;
    float textScale;
    u32 visibleCards;  // at least 2
};
// Messages; a card index travels as the value in the pointer.
enum : u32 {
    CARDSEL_MSG_ADD = 85,             // const UiCardSelectAdd*
    CARDSEL_MSG_CLEAR = 86,
    CARDSEL_MSG_DISABLE = 87,         // card index
    CARDSEL_MSG_ENABLE = 88,          // card index
    CARDSEL_MSG_GET_SELECTED = 89,    // out i32: -1 for none
    CARDSEL_MSG_IS_VISIBLE = 90,      // card index, out u32
    CARDSEL_MSG_RESTART_REVEAL = 91,
    CARDSEL_MSG_SELECT = 92,          // card index, -1 for none; no notification
    CARDSEL_MSG_SET_FACE = 93,        // const UiCardSelectFace*
    CARDSEL_MSG_SET_TEXT = 94,        // const UiCardSelectText*
};
struct UiCardSelectAdd {
    u32 enabled;
    HGrMaterial material;  // the card keeps its own reference
    float uvRect[4];
};
struct UiCardSelectFace {
    u32 index;
    HGrMaterial material;
};
constexpr u32 CARDSEL_TEXT_VERTICAL = 0x1;
struct UiCardSelectText {
    u32 index;
    u32 flags;  // CARDSEL_TEXT_VERTICAL
    u32 reserved;
    const wchar* codedText;
};
// Notifications to the parent: the data is a UiCardSelectNote (7 and 8), the
// parameter the card index (9).
enum : u32 {
    CARDSEL_NOTIFY_HOT = 7,       // value: became hot by the mouse
    CARDSEL_NOTIFY_CHOSEN = 8,    // value: activated (double click, gamepad press)
    CARDSEL_NOTIFY_DISABLED = 9,  // a disabled card was clicked
};
struct UiCardSelectNote {
    u32 value;
    u32 index;
};
int UiCardSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Where card index of count lies on the path (0..1 is on screen).
float UiCardSelectPathPos(u32 index, u32 count, u32 visibleCards, float scroll);
// The scroll range: the scroll stays within -limit..limit (0: pinned).
float UiCardSelectScrollLimit(u32 count, u32 visibleCards);
