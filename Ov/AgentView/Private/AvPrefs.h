// The agent views' one preference, the shadow quality (0..4).
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/AgentView/Api/AgentView.h"

// Back to the start-up value.
void AvPrefsReset();
