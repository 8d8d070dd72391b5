// The contents of the skeleton chunk as loaded.
#pragma once

#include "Base/Rtl/RtlTypes.h"
