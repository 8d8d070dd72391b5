// Driver compatibility flags and detail levels by vendor, GPU, system and driver.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
