// The device's test seam: a loopback device rendered on demand in place of
// the default device, public for the tools that capture the mix.
#pragma once

#include "Engine/Sound/OpenAL/OpenALLoopback.h"
