// The map flags' markers as the views hold them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct AvGhost;

// The marker of a planted flag, null for none.
AvGhost* AvFlagGetGhost(u32 flag);
