// Vertex-format words and vertex declarations.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
