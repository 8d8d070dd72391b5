// The default look of a control's themed elements.
#pragma once

#include "Engine/Frame/FrameDraw.h"

// A quad of one colour over the element's rect on its layer; the element's
// data, when given, receives the model (a duplicate the caller owns).
void CtlDrawFlatElement(FrameId frameId, const FrameMsgDrawElement& element, u32 argbColor);
