// Inside the mission client: the handlers of the team, score, observe, feat
// and tuning messages, for the receiving table.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Declares the handlers through which server messages reach the score, team, observe, tuning,
// tournament, clock and feat tables. They share one signature, a record of words and a context
// pointer, so that the receiving table can hold them side by side and pick one by message id.
u32 MissionOnScoreAdd(const u32* record, void* context);
u32 MissionOnScoreRemove(const u32* record, void* context);
u32 MissionOnScoreTimerStart(const u32* record, void* context);
u32 MissionOnScoreTimerSet(const u32* record, void* context);
// The account block comes apart from the party, so a TeamParty's account pointer stays null until
// then and readers must test it.
u32 MissionOnTeamAccount(const u32* record, void* context);
u32 MissionOnTeamAdd(const u32* record, void* context);
u32 MissionOnTeamGuild(const u32* record, void* context);

u32 MissionOnObserveMatch(const u32* record, void* context);
u32 MissionOnObserveEnd(const u32* record, void* context);

// Tuning values outlive MissionFeatReset, which empties the feat table alone.
u32 MissionOnTuningValue(const u32* record, void* context);

u32 MissionOnTournBatchBegin(const u32* record, void* context);
u32 MissionOnTournBatchEnd(const u32* record, void* context);
// The tournament added or (when it is there) replaced.
u32 MissionOnTournAdd(const u32* record, void* context);
u32 MissionOnTournRemove(const u32* record, void* context);
u32 MissionOnTournRoundsClear(const u32* record, void* context);
u32 MissionOnTournEntryAdd(const u32* record, void* context);
u32 MissionOnTournEntryRemove(const u32* record, void* context);
u32 MissionOnTournEntryChange(const u32* record, void* context);
u32 MissionOnTournMatch(const u32* record, void* context);
u32 MissionOnTournRoundCommit(const u32* record, void* context);

u32 MissionOnClockStart(const u32* record, void* context);
u32 MissionOnClockTick(const u32* record, void* context);
u32 MissionOnClockStop(const u32* record, void* context);
u32 MissionOnClockText(const u32* record, void* context);
u32 MissionOnClockRemove(const u32* record, void* context);
u32 MissionOnBarAdd(const u32* record, void* context);
u32 MissionOnBarChange(const u32* record, void* context);
u32 MissionOnBarTexts(const u32* record, void* context);
u32 MissionOnBarRemove(const u32* record, void* context);
// Text is collected over several messages; MissionClockReset drops an unfinished one, so its
// pieces do not carry over to the next map.
u32 MissionOnTextPiece(const u32* record, void* context);
u32 MissionOnTextShow(const u32* record, void* context);
u32 MissionOnTextChat(const u32* record, void* context);
u32 MissionOnAnnounce(const u32* record, void* context);
u32 MissionOnFeatText(const u32* record, void* context);
u32 MissionOnFeatComplete(const u32* record, void* context);
