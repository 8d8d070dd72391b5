// Module state of the rectangle and layout files that the other frame files read.
#pragma once

#include "Engine/Frame/Frame.h"

struct Frame;

// The root's size in UI units (s_rootDims).
FramePoint FrRootDims();

// The form control's size of a frame for a parent client size; {0, 0} while
// no frame has a form control.
FramePoint FrFormGetSize(Frame* frame, FramePoint parentDims);
