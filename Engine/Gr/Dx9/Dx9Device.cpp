// The Direct3D 9 device: its life, settings, loss and presentation.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
