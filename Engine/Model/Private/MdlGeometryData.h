// The contents of the geometry chunk as loaded.
#pragma once

#include "Base/Rtl/RtlTypes.h"
