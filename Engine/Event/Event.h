// Event contexts: the single-threaded game work that idle workers run in passes.
#pragma once

#include "Base/Rtl/Rtl.h"

// Start-up of the event module (slot registration).
void EventStaticInit();
