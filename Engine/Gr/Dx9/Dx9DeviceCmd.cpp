// The Direct3D 9 device's state and query commands.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
