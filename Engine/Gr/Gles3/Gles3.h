// The OpenGL ES 3 back end as tools use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Headless devices: with a size set, devices made from now on get no render
// window and draw into a pbuffer of that size on Mesa's surfaceless platform.
// 0 x 0 goes back to windows. Set before the first display exists.
void IGlSetSurfaceless(u32 width, u32 height);
