// Small helpers the game's control classes share.
#pragma once

#include "Engine/Frame/Frame.h"

// The element's rectangle of a draw-element message.
inline FrameRect ElementRect(const FrameMsgDrawElement& element) {
    return {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
}

// A class's base procedure, set on its class-create message.
inline void SetBase(const void* msg, FrameProc base) {
    *((const FrameMsgClassCreate*)msg)->baseProc = base;
}
