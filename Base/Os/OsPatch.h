// Replacing the running program with a new image.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Writes the image (when given) to target and starts it; returns the start result.
u32 OsPatchRun(const void* image, u32 bytes, const wchar* target, u32 imageFlag);
