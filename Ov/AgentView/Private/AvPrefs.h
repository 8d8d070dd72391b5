// The agent views' preferences: the shadow quality (0..4) and whether all
// players' bodies take full resolution.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/AgentView/Api/AgentView.h"

// Back to the start-up value.
void AvPrefsReset();
