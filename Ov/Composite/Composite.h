// Composite models as the other modules use them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

void CompositeStartup();
// Releases the composite caches and loaded handles.
void CompositeShutdown();
