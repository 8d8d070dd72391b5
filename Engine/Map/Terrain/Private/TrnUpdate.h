// The per-frame update state.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct TrnUpdateState {};
