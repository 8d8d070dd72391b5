// The button's instance, shared by its procedure and its drawing.
#pragma once

#include "CtlTextCoded.h"
#include "Engine/Frame/Frame.h"

enum : u32 {
    CTL_BTN_STATE_CHECKED = 0x1,
    CTL_BTN_STATE_BLINK = 0x2,  // the text is hidden in this blink phase
    CTL_BTN_STATE_PUSHED = 0x4,
};

struct CtlBtn {
    u32 state = 0;
    CtlCodedText text;
    HFrameImageList imageList = nullptr;  // own duplicate
    u32 imageIndex = 0;
    float blinkPeriod = 0;  // seconds; 0 while not blinking
    float focusHalfSize[2] = {-1, -1};  // set once a box is drawn
};

// The button's whole look changed: every layer, and its size.
void CtlBtnRedraw(FrameId frameId);

// Drawing (CtlBtnDraw.cpp).
void CtlBtnDrawBackground(FrameId frameId, const CtlBtn& btn, const FrameMsgDrawElement& element);
void CtlBtnDraw(FrameId frameId, CtlBtn* btn, const FrameMsgDraw& draw);
void CtlBtnDrawText(FrameId frameId, const FrameMsgText& record);
void CtlBtnMeasure(FrameId frameId, const CtlBtn& btn, const FrameMsgMeasure& measure);
