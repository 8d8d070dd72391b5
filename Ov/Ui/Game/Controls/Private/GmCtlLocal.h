// What the module's controls share inside it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Every mouse flag a frame has: a child that lets them all through leaves the
// pointer to its parent.
constexpr u32 ALL_MOUSE_FLAGS = 0x7F;
