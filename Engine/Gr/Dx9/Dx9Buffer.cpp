// Vertex and index buffers: sub-allocation, geometry caches and the triangle sort.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
