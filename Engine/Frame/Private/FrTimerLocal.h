// Frame timers and tool tips as the rest of the frame system sees them.
#pragma once

#include "FrLocal.h"

// The draw pass, once per pass with the raw elapsed seconds.
void FrTimersAdvance(float seconds);
// Frame destruction: the frame's timers go back to the pool.
void FrTimersOnDestroy(Frame* frame);

// The frame under the mouse, whose tip shows or is due; null for none
// (gamepad input mode).
void FrToolTipSetActive(Frame* frame);
// Frame destruction: an active tip closes, the spec is freed.
void FrToolTipOnDestroy(Frame* frame);
