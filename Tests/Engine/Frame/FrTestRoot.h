// The frame system's root for tests, created and freed on the calling thread
// (the frame system's state is that thread's); tests of other modules reach
// it through this header.
#pragma once

#include "FrLocal.h"

namespace frtest {

inline void RootCreate() {
    FrameCreateRoot();
}

// Gives the root the window's size, as the first layout of a window does.
inline void RootPlace(float width, float height) {
    Frame* root = FrameGetRoot();
    root->rect.frameRect = root->rect.clientRect = root->rect.visibleRect = {0, 0, width, height};
}

// Pins a frame at a rectangle of the root's units, out of the layout, so
// that input finds it there.
inline void PinRect(FrameId id, FrameRect rect) {
    Frame* frame = FrameFromId(id);
    frame->rect.frameRect = frame->rect.clientRect = frame->rect.visibleRect = rect;
    frame->rect.link.Unlink();
}

// Frees the root, the ids it held and the broadcast registrations.
inline void RootFree() {
    FrameFreeRoot();
    FrameIdReleasePending();
    FrameBroadcastShutdown();
}

}  // namespace frtest
