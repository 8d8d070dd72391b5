// The process-wide Direct3D binding.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
