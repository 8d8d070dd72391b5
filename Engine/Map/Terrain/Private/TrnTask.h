// The task queue: build, predecimate, decimate, light and texture tasks.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct TrnTaskQueue {};
