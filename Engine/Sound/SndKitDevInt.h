// What the kit's and DirectSound's devices both hold to.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The names of the EAX levels 0..5 in the device reports.
inline constexpr const char* SND_EAX_NAMES[] = {"None", "EAX 1", "EAX 2", "EAX 3", "EAX 4", "EAX 5"};
// The longest device report.
inline constexpr u32 SND_REPORT_CHARS = 64 * 1024;
// A world unit (an inch) in metres: the listener's distance factor.
inline constexpr float SND_WORLD_METRES = 0.0254f;
