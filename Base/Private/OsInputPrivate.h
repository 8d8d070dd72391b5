// Shared between the input queue and the translator of the base library.
#pragma once

#include "Base/Os/OsInput.h"

// The registered platform, or null.
const OsInputPlatform* OsInputGetPlatform();
