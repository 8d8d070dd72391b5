// The default look of a control's themed elements.
#pragma once

#include "Engine/Frame/FrameDraw.h"

// The mask bit of a layer.
inline u32 CtlLayerMask(u32 layer) {
    return 1u << layer;
}

// A quad of one colour over the element's rect on its layer; the element's
// data, when given, receives the model (a duplicate the caller owns).
void CtlDrawFlatElement(FrameId frameId, const FrameMsgDrawElement& element, u32 argbColor);
