// Draw batches on Direct3D 9.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
