// The texturing state, with the light settings the lighting uses.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct TrnTexState {};
