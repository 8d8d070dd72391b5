// The language list's own seam for its tests.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Builds the enumeration order again from the system's language as it is
// now (the list builds it once, on first use).
void LangRebuildEnumOrder();
