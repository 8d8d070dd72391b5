// The UI frame system: every window of the game is a frame, known to callers
// by its FrameId, driven by a chain of frame procedures (its classes), placed
// in a tree under one root frame. Everything here runs on the thread of the
// game's event context; nothing is locked.
//
// The declarations are in one header per concern; a file includes those it
// uses, or this one for all of them.
#pragma once

#include "Engine/Frame/FrameMsg.h"      // ids, rectangles, procedures, message ids, sending, broadcast
#include "Engine/Frame/FrameTree.h"     // styles, state, creation, the tree, sibling order, start-up
#include "Engine/Frame/FrameLayout.h"   // positions, placement, layout anchors, forms, margins
#include "Engine/Frame/FrameDraw.h"     // content layers, drawing, opacity, models, image lists
#include "Engine/Frame/FrameText.h"     // fonts, text styles, text layout, UI scale, titles
#include "Engine/Frame/FrameInput.h"    // mouse, drags, keys and focus, touch, non-client elements, cursors
#include "Engine/Frame/FrameGamepad.h"  // gamepad input, focus moves, the gamepad cursor, bindings
#include "Engine/Frame/FrameTimer.h"    // timers, tool tips
