// The performance overlay.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
