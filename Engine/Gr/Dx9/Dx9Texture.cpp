// Direct3D 9 textures and the video-memory controller.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
