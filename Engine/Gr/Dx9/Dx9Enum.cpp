// The adapter list and the caps and mode queries.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
