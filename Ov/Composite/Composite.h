// Composite models as the other modules use them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

void CompositeStartup();
// Releases the composite caches and loaded handles.
void CompositeShutdown();
// Drops the focus composite and the cached ones (the player's character).
void CompositeReleaseAll();
