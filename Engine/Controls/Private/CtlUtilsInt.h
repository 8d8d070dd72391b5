// The process-wide swipe configuration, as the scroll view reads it.
#pragma once

#include "Engine/Controls/CtlScroll.h"

// Sets the defaults unless somebody set a configuration first.
void CtlSwipeDefaultConfig();
const CtlSwipeConfig* CtlSwipeGetConfig();
