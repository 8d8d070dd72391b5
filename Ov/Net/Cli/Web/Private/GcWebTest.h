// The module's own tests look at every buffer that held request or reply
// bytes as it is given back, to see that it was wiped.
#pragma once

#include "Base/Rtl/RtlTypes.h"

using GcWebWipeProc = void (*)(const u8* data, u32 bytes);
// Called on the web thread with each wiped buffer just before it is freed;
// null to stop.
void GcWebTestSetWipeProc(GcWebWipeProc proc);
