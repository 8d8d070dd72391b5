// What the composite fake holds for its tests.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Icon textures made and not yet closed.
u32 FakeCompositeLiveIcons();
