// Module state of the rectangle and layout files that the other frame files read.
#pragma once

#include "Engine/Frame/FrameMsg.h"

struct Frame;

// The root's size in UI units (s_rootDims).
FramePoint FrRootDims();

// Projection (transform 0) mapping rect onto the viewport; the view (transform 1)
// becomes the identity. An empty rect leaves both identities.
void FrameSetOrthoRect(const FrameRect& rect);

// What the form control bound to a frame says: its size for a parent client
// size ({0, 0} when unbound), its position (x right from the parent's left,
// y down from its top; false when unbound) for the parent's screen offset
// (left, and top measured down from the root's top), the parent's size and
// the frame's size, its default size and the design size of the frame's own form.
FramePoint FrFormGetSize(Frame* frame, FramePoint parentDims);
bool FrFormGetPosition(Frame* frame, FramePoint parentOffset, FramePoint parentDims, FramePoint size,
                       FramePoint* out);
void FrFormGetDefSize(const Frame* frame, i16 dims[2]);
FramePoint FrFormGetDesignSize(const Frame* frame);
