// Inside the mission client: the handlers of the team, score, observe, feat
// and tuning messages, for the receiving table.
#pragma once

#include "Base/Rtl/RtlTypes.h"

u32 MissionOnScoreAdd(const u32* record, void* context);
u32 MissionOnScoreRemove(const u32* record, void* context);
u32 MissionOnScoreTimerStart(const u32* record, void* context);
u32 MissionOnScoreTimerSet(const u32* record, void* context);
u32 MissionOnTeamAccount(const u32* record, void* context);
u32 MissionOnTeamAdd(const u32* record, void* context);
u32 MissionOnTeamGuild(const u32* record, void* context);

u32 MissionOnObserveMatch(const u32* record, void* context);
u32 MissionOnObserveEnd(const u32* record, void* context);

u32 MissionOnTuningValue(const u32* record, void* context);
u32 MissionOnFeatText(const u32* record, void* context);
u32 MissionOnFeatComplete(const u32* record, void* context);
